#include "programmer/PercentText.h"

namespace PercentText
{
juce::String fromValue(double value)
{
    return juce::String(juce::roundToInt(value * 100.0 / 255.0)) + "%";
}

double toValue(const juce::String& text)
{
    return (double)(text.getFloatValue() * 255.0f / 100.0f);
}
} // namespace PercentText
