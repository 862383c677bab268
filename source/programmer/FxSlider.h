#pragma once

#include "programmer/FxParameter.h"

// A float or integer parameter.
class FxSlider : public FxParameter
{
public:
    explicit FxSlider(juce::Slider* slider) : slider(slider) {}
    // "%f" of the value in single precision: "0.250000".
    juce::String getValue() const override;

    juce::Slider* slider;
};
