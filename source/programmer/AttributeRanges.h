#pragma once

#include "fixtures/AttributeProxy.h"

#include <optional>
#include <vector>

// The value ranges of a ranged channel (a gobo wheel, a shutter): which range holds
// a value, what a choice of range writes, and what the slider says about a value.
namespace AttributeRanges
{
// Index of the first range (in list order) holding the value, -1 for none.
int findRange(const std::vector<EnumRange>& ranges, int value);

// Combo box item (ids from 1) that shows a value: the first range holding it, or
// item 1 when none does.
int comboItemFor(const std::vector<EnumRange>& ranges, int value);

// The value a choice of range writes: its middle, rounded down.
inline int middleOf(const EnumRange& range)
{
    return range.minVal + (range.maxVal - range.minVal) / 2;
}

// Whether any range is continuous (the editor then shows a slider, else a combo).
bool anyContinuous(const std::vector<EnumRange>& ranges);

// The slider text of a value: a continuous range's label with the percent through it
// ("Strobe - 49%", just "49%" for an unlabelled "?" range), a fixed range's label, or
// nothing when no range holds the value.
std::optional<juce::String> sliderText(const std::vector<EnumRange>& ranges, double value);
} // namespace AttributeRanges
