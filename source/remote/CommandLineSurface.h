#pragma once

#include <juce_core/juce_core.h>

// What remote control reaches of the main window's command line.
class CommandLineSurface
{
public:
    virtual ~CommandLineSurface() = default;

    // Takes the keyboard focus (with nothing to give it back to), appends the text to
    // the input line with a change notification, puts the caret at the end and parses
    // the line again without executing it.
    virtual void typeText(const juce::String& text) = 0;
    // Takes the keyboard focus, remembering who had it to give it back later.
    virtual void grabFocus() = 0;
};
