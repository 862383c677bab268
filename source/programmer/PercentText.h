#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// A 0..255 level as a percentage of full, for every text that shows one (level
// sliders, recorder rows). Rounded to the nearest whole percent, so that a level
// typed as a percentage, whether its value was rounded or cut to a whole step,
// reads back as typed.
namespace PercentText
{
// "50%" for 128, "75%" for 191: the whole percentage nearest to value * 100 / 255.
juce::String fromValue(double value);
// A typed percentage back to 0..255 (not yet snapped to whole steps; "50" gives
// 127.5): a number, optionally followed by "%", with white space around. Nothing for
// any other text ("0%75", "abc"), so that a slip of the keys is refused, not read as
// some other level.
std::optional<double> toValue(const juce::String& text);
// A percentage as a level 0..255, not yet snapped.
double fromPercent(double percent);
} // namespace PercentText
