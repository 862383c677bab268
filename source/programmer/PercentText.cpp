/*
 * Converts levels to percentage texts and typed percentages back to levels, rounding only on the
 * way to text.
 */
#include "programmer/PercentText.h"

#include "base/TypedNumber.h"

namespace PercentText
{
juce::String fromValue(double value)
{
    // Level 1 is about 0.39 percent and therefore shows as "0%".
    return juce::String(juce::roundToInt(value * 100.0 / 255.0)) + "%";
}

std::optional<double> toValue(const juce::String& text)
{
    const auto percent = TypedNumber::parse(text, "%");
    if (!percent)
        return std::nullopt;
    return fromPercent(*percent);
}

double fromPercent(double percent)
{
    return percent * 255.0 / 100.0;
}
} // namespace PercentText
