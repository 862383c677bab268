#include "programmer/PercentText.h"

namespace PercentText
{
juce::String fromValue(double value)
{
    return juce::String(juce::roundToInt(value * 100.0 / 255.0)) + "%";
}

std::optional<double> toValue(const juce::String& text)
{
    auto number = text.trim();
    if (number.endsWithChar('%'))
        number = number.dropLastCharacters(1).trimEnd();
    const auto digits = number.trimCharactersAtStart("+-");
    if (number.length() - digits.length() > 1 || digits.isEmpty() || !digits.containsOnly("0123456789.") ||
        digits.indexOfChar('.') != digits.lastIndexOfChar('.') || digits == ".")
        return std::nullopt;
    return number.getDoubleValue() * 255.0 / 100.0;
}
} // namespace PercentText
