#pragma once

#include "programmer/FxParameter.h"

#include <vector>

// A choice of at most three options, one button each.
class FxRadioBox : public FxParameter
{
public:
    // The index of the first button that is on; empty when none is.
    juce::String getValue() const override;

    std::vector<juce::TextButton*> buttons;
};
