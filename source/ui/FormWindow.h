#pragma once

#include "ui/FirstFieldKeys.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A box with text fields. It opens with the caret in its first field, so that what
// the operator types at once lands there (see FirstFieldKeys).
class FormWindow : public juce::AlertWindow
{
public:
    using juce::AlertWindow::AlertWindow;

    // The first text field that takes typing; null for a box without one.
    juce::TextEditor* getFirstField() const { return FirstFieldKeys::firstFieldAmong(*this); }

    bool keyPressed(const juce::KeyPress& key) override;
    void broughtToFront() override;
    void focusOfChildComponentChanged(FocusChangeType cause) override;

private:
    FirstFieldKeys keys{*this, [this] { return getFirstField(); }};
};
