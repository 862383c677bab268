#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// The decimal integer a typed or received field starts with: white space, a sign,
// digits; what follows is ignored. Nothing when no digit comes. A longer number
// stops growing just past the 32-bit range, so callers clamp it to their own.
std::optional<juce::int64> leadingInteger(const juce::String& text);
