#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

// Reads up to `count` decimal integers joined by ':' from a stored parameter text
// ("65:8", "144:60:127", "8:1:2:4"): the form the stored trigger and event texts
// share. Reading stops at the first field that is not a number; the fields not read
// stay 0. Whitespace may precede a number, never a ':'. A number beyond the 32-bit
// range is clamped to it, so any text reads safely.
void readColonNumbers(const juce::String& text, int32_t* numbers, int count);
