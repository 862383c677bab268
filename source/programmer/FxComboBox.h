#pragma once

#include "programmer/FxParameter.h"

// A choice of four or more options.
class FxComboBox : public FxParameter
{
public:
    explicit FxComboBox(juce::ComboBox* box) : box(box) {}
    // The chosen option's index from 0; -1 with none chosen.
    juce::String getValue() const override;

    juce::ComboBox* box;
};
