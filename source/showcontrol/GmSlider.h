#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The grand master, 0..255, shown as a percentage and typed as one.
class GmSlider : public juce::Slider
{
public:
    GmSlider();
    juce::String getTextFromValue(double value) override;
    double getValueFromText(const juce::String& text) override;
};
