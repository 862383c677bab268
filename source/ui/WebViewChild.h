#pragma once

#include <juce_events/juce_events.h>

// JUCE's web view on Linux runs WebKitGTK in a child process that it starts from the
// program's own executable with a marker argument. The programs' entry points hand
// such a start to the web view before anything else of theirs runs.
//
// The child sits between JUCE's two ends of the command pipes and passes every
// message on whole, so that the program can ask it to fall silent before the view
// is destroyed (see HelpWebView): JUCE's reading thread waits for the message thread
// on every message it receives, and the view's destructor waits for that thread.
namespace WebViewChild
{
bool isRequested(int argc, char* argv[]);
int run(int argc, char* argv[]);

// The whole entry point of a program: the web view's child when asked for, else the
// JUCE application that `create` makes.
int runApplication(int argc, char* argv[], juce::JUCEApplicationBase* (*create)());

// The address that, sent as a page to load, makes the child send nothing more but
// one window-close request, its last word.
inline constexpr const char* silenceAddress = "ombra-webview:silence";

// The address that, sent as a page to load, makes the child answer at once with a
// message the program ignores: the program's reading thread sees its pipe again.
inline constexpr const char* echoAddress = "ombra-webview:echo";
} // namespace WebViewChild
