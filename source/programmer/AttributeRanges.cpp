/*
 * Linear lookups over a channel's value ranges with both ends inclusive, so where ranges overlap
 * the earlier one wins.
 */
#include "programmer/AttributeRanges.h"

namespace AttributeRanges
{
namespace
{
// Takes a double because slider positions may be fractional: 9.5 lies in neither 0 to 9 nor 10 to
// 19 and gives -1.
int findRange(const std::vector<EnumRange>& ranges, double value)
{
    for (size_t i = 0; i < ranges.size(); ++i)
        if (ranges[i].minVal <= value && value <= ranges[i].maxVal)
            return (int)i;
    return -1;
}
} // namespace

int findRange(const std::vector<EnumRange>& ranges, int value)
{
    return findRange(ranges, (double)value);
}

int comboItemFor(const std::vector<EnumRange>& ranges, int value)
{
    const int index = findRange(ranges, value);
    return index < 0 ? 1 : index + 1;
}

bool anyContinuous(const std::vector<EnumRange>& ranges)
{
    for (const auto& r : ranges)
        if (r.continuous)
            return true;
    return false;
}

std::optional<juce::String> sliderText(const std::vector<EnumRange>& ranges, double value)
{
    const int index = findRange(ranges, value);
    if (index < 0)
        return std::nullopt;
    const auto& r = ranges[(size_t)index];
    // A range of one value returns here even when continuous, which keeps the percent below from
    // dividing by zero.
    if (!r.continuous || r.minVal == r.maxVal)
        return r.label;
    // Truncated: 63 in 0 to 127 gives 6300 / 127 = 49, and 100 appears only at the top value.
    const int percent = (int)((value - r.minVal) * 100.0) / (r.maxVal - r.minVal);
    if (r.label == "?")
        return juce::String(percent) + "%";
    return r.label + " - " + juce::String(percent) + "%";
}
} // namespace AttributeRanges
