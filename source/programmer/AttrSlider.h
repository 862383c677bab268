#pragma once

#include "fixtures/AttributeProxy.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// The slider of a ranged channel with at least one continuous range: its text names
// the range under the value and how far through it the value is.
class AttrSlider : public juce::Slider
{
public:
    AttrSlider(const juce::String& name, std::vector<EnumRange> ranges);

    juce::String getTextFromValue(double value) override;
    // A raw level 0..255, or a text the box shows (a range's name) for the first level
    // that shows it.
    double getValueFromText(const juce::String& text) override;

private:
    const std::vector<EnumRange> ranges;
};
