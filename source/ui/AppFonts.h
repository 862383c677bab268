#pragma once

#include <juce_graphics/juce_graphics.h>

// The program's face is "Arial"; where it is not installed, the metric-compatible
// "Liberation Sans" stands in for it.
namespace AppFonts
{
juce::String arialName();
juce::Font arial(float height, bool bold = true);
} // namespace AppFonts
