#pragma once

#include "ui/ColouredBox.h"

// A text button named and labelled with its text.
class TalvoButton : public juce::TextButton
{
public:
    explicit TalvoButton(const juce::String& text);
};

// Fixed-size text buttons in a left-aligned and a right-aligned group.
class NewTalvoToolbar : public ColouredBox
{
public:
    NewTalvoToolbar();

    // The toolbar keeps ownership; the pointer identifies the button to the caller.
    TalvoButton* addButton(const juce::String& text, juce::Button::Listener* listener, bool rightAligned);

    void resized() override;
    void lookAndFeelChanged() override;

    juce::Array<TalvoButton*> leftButtons;
    juce::Array<TalvoButton*> rightButtons;
    juce::Array<juce::Button::Listener*> listeners;
};
