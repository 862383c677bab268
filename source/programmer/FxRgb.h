#pragma once

#include "programmer/FxParameter.h"

class OmbraColourSelector;

// A colour parameter, picked with the colour picker.
class FxRgb : public FxParameter
{
public:
    explicit FxRgb(OmbraColourSelector* picker) : picker(picker) {}
    // "red:green:blue" of the picker's colour.
    juce::String getValue() const override;

    OmbraColourSelector* picker;
};
