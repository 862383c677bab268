#pragma once

#include <juce_core/juce_core.h>

// A 0..255 level as a percentage of full, for every text that shows one (level
// sliders, recorder rows). Rounded to the nearest whole percent, so that a level
// typed as a percentage, whether its value was rounded or cut to a whole step,
// reads back as typed.
namespace PercentText
{
// "50%" for 128, "75%" for 191: the whole percentage nearest to value * 100 / 255.
juce::String fromValue(double value);
// The number the text starts with, read as percent, back to 0..255 (not yet snapped
// to whole steps; "50" gives 127.5).
double toValue(const juce::String& text);
} // namespace PercentText
