#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// A click on a button of a program window gives it the keys, and the framework clicks
// a button again on Return. The operator who clicks a button (a show-control cell, a
// window's button) and then types Escape, a line and Return, as the prompt asks, would
// click it a second time: the Escape hands the keys to the command line only a moment
// later. While this lives, Return clicks no button of a window that is not a modal
// dialog (a dialog's buttons keep their keys); the command line still gets the Return
// through the event handler. Message thread.
class ClickedButtonKeys : private juce::FocusChangeListener, private juce::KeyListener
{
public:
    ClickedButtonKeys();
    ~ClickedButtonKeys() override;
    ClickedButtonKeys(const ClickedButtonKeys&) = delete;
    ClickedButtonKeys& operator=(const ClickedButtonKeys&) = delete;

private:
    void globalFocusChanged(juce::Component* focused) override;
    bool keyPressed(const juce::KeyPress& key, juce::Component* origin) override;

    std::vector<juce::Component::SafePointer<juce::Button>> guarded;
};
