#pragma once

// JUCE's web view on Linux runs WebKitGTK in a child process that it starts from the
// program's own executable with a marker argument. The programs' entry points hand
// such a start to the web view before anything else of theirs runs.
namespace WebViewChild
{
bool isRequested(int argc, char* argv[]);
int run(int argc, char* argv[]);
} // namespace WebViewChild
