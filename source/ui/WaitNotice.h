#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A small window asking the user to wait while the message thread does a piece of work
// that takes a moment. It blocks nothing and takes no keyboard focus; it is painted
// when made, before the work holds the message thread, and goes when destroyed.
class WaitNotice
{
public:
    WaitNotice(const juce::String& title, const juce::String& message);
    ~WaitNotice();

    WaitNotice(const WaitNotice&) = delete;
    WaitNotice& operator=(const WaitNotice&) = delete;

private:
    juce::AlertWindow window;
};
