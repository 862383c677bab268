#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// The decimal integer a typed or received field starts with: white space, a sign,
// digits; what follows is ignored. Nothing when no digit comes. A longer number
// stops growing just past the 32-bit range, so callers clamp it to their own.
// `end`, when given, receives where the number ends (the start when there is none).
// The bytes are read as they are: any byte sequence is safe.
std::optional<juce::int64> leadingInteger(const char* utf8, const char** end = nullptr);
std::optional<juce::int64> leadingInteger(const juce::String& text);

// The same clamped to int, as atoi reads it: 0 when no digit comes.
int leadingInt(const char* utf8, const char** end = nullptr);
