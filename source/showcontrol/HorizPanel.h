#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The upper part of the show-control window: event buttons on the left, submaster
// faders on the right, a bar between them to share the width.
class HorizPanel : public juce::Component
{
public:
    // Either panel may be hidden; with both hidden the faders take the width.
    HorizPanel(juce::Component& buttons, juce::Component& faders, bool showButtons, bool showFaders);

    void paint(juce::Graphics& g) override;
    void resized() override;

    juce::Component leftButtons;

private:
    juce::Component& buttons;
    juce::Component& faders;
    juce::StretchableLayoutManager layout;
    juce::StretchableLayoutResizerBar bar;
};
