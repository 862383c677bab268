#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Keeps the keys with a text field that a click gave them to while the click was
// still bringing the system's focus to the field's window. That focus arrives as an
// event after the click, and the framework then hands the keys to whatever held them
// when the window last lost the focus, or to the window itself (which closes a
// label's editor): what the operator typed next was lost. Until that event has been
// handled, neither takes the keys.
class ClickedFieldKeys : private juce::MouseListener, private juce::FocusChangeListener
{
public:
    explicit ClickedFieldKeys(juce::Component& window);
    ~ClickedFieldKeys() override;

    ClickedFieldKeys(const ClickedFieldKeys&) = delete;
    ClickedFieldKeys& operator=(const ClickedFieldKeys&) = delete;

private:
    void mouseDown(const juce::MouseEvent&) override { keepKeysInClickedField(); }
    // A label opens its editor when the button is released.
    void mouseUp(const juce::MouseEvent&) override { keepKeysInClickedField(); }
    void globalFocusChanged(juce::Component* focused) override;
    void keepKeysInClickedField();

    juce::Component& window;
    // Whether the keys were in the window, as last told: told later than the focus
    // moves, so during a click it still says where they were before it.
    bool keysWereInside = false;
};
