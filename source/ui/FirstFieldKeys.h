#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Gives a box's first text field what the operator types at once. A new window can
// take the system's focus only once it is on the screen, so the field is given the
// keyboard then; when the window's focus arrives the framework hands it to the first
// button (or list), and it goes on to the field. Keys typed before all this reach the
// box through the window that still holds the focus: those the box does not take for
// a button go to the field. The box's window calls in from its own overrides.
class FirstFieldKeys
{
public:
    // `firstField` finds the field (null while there is none to type into).
    FirstFieldKeys(juce::Component& window, std::function<juce::TextEditor*()> firstField);

    // From the window's keyPressed, for a key the window itself did not take.
    bool keyPressed(const juce::KeyPress& key);
    // From the window's broughtToFront.
    void broughtToFront();
    // From the window's focusOfChildComponentChanged.
    void focusOfChildComponentChanged();

    // The first field of `parent` among its own children that takes typing, or null.
    static juce::TextEditor* firstFieldAmong(const juce::Component& parent);

private:
    void giveFirstFieldTheKeys();

    juce::Component& window;
    const std::function<juce::TextEditor*()> firstField;
    bool fieldHasHadKeys = false;
    bool typedEarly = false;
};
