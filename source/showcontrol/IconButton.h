#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// A square button of the master strip showing an icon drawn from a path.
class IconButton : public juce::TextButton
{
public:
    IconButton(const juce::String& tooltip, juce::Path icon, float inset);
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

private:
    juce::Path icon;
    float inset;
};
