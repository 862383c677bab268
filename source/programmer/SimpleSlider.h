#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The slider of a plain channel: 0..255 shown and typed as percent.
class SimpleSlider : public juce::Slider
{
public:
    explicit SimpleSlider(const juce::String& name);

    juce::String getTextFromValue(double value) override;
    double getValueFromText(const juce::String& text) override;
};
