#pragma once

#include <juce_core/juce_core.h>

// Appends a line to the console log. Callable from any thread.
void TermMsg(const juce::String& text, bool beep = false);

// Text logged since the last call; the console panel drains this on its timer.
juce::String takePendingConsoleText();

// When false (the default until the console exists) lines also go to standard error.
void setConsoleAttached(bool attached);

// Hook the look and feel installs to play its alert sound for beeping lines.
void setTermMsgBeepHandler(std::function<void()> handler);
