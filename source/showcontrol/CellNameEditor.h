#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The Properties dialog's name editor. It says when it gains the keyboard focus, at
// that moment: the framework reports a lost focus only later, by which time a click
// on another cell may already have changed what the editor shows.
class CellNameEditor : public juce::TextEditor
{
public:
    explicit CellNameEditor(const juce::String& name) : juce::TextEditor(name) {}

    std::function<void()> onFocusGained;

    void focusGained(FocusChangeType cause) override;
};
