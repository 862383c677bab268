#pragma once

#include <juce_core/juce_core.h>

// The text of a plain 0..255 channel slider: percent of full, truncated.
namespace PercentText
{
// "50%" for 128: the integer part of value * 100 / 255.
juce::String fromValue(double value);
// The number the text starts with, read as percent, back to 0..255 (not yet snapped
// to whole steps; "50" gives 127.5).
double toValue(const juce::String& text);
} // namespace PercentText
