#pragma once

#include <juce_events/juce_events.h>

// JUCE's web view on Linux runs WebKitGTK in a child process that it starts from the
// program's own executable with a marker argument. The programs' entry points hand
// such a start to the web view before anything else of theirs runs.
namespace WebViewChild
{
bool isRequested(int argc, char* argv[]);
int run(int argc, char* argv[]);

// The whole entry point of a program: the web view's child when asked for, else the
// JUCE application that `create` makes.
int runApplication(int argc, char* argv[], juce::JUCEApplicationBase* (*create)());
} // namespace WebViewChild
