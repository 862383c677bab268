#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A box with text fields. It opens with the caret in its first field, so that what
// the operator types at once lands there. A new window can take the system's focus
// only once it is on the screen, so the field is given the keyboard then; when the
// window's focus arrives the framework hands it to the first button, and it goes on
// to the field. Keys typed before all this reach the box through the window that
// still holds the focus: those the box does not take for a button go to the field.
class FormWindow : public juce::AlertWindow
{
public:
    using juce::AlertWindow::AlertWindow;

    // The first text field that takes typing; null for a box without one.
    juce::TextEditor* getFirstField() const;

    bool keyPressed(const juce::KeyPress& key) override;
    void broughtToFront() override;
    void focusOfChildComponentChanged(FocusChangeType cause) override;

private:
    void giveFirstFieldTheKeys();

    bool fieldHasHadKeys = false;
    bool typedEarly = false;
};
