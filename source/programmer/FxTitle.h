#pragma once

#include "programmer/FxParameter.h"

// A heading between the parameters; it carries no value.
class FxTitle : public FxParameter
{
public:
    explicit FxTitle(juce::Label* label) : label(label) {}
    juce::String getValue() const override;

    juce::Label* label;
};
