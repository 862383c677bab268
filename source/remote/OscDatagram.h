#pragma once

#include <juce_osc/juce_osc.h>

#include <cstddef>
#include <optional>

// What one UDP datagram of OSC input holds. JUCE's own reader trusts the bytes it is
// given (an address byte above 127 makes it copy a negative length), so every datagram
// is checked here as well-formed OSC 1.0 before any OSC object is made of it:
// NUL-terminated strings padded with zeros to 4 bytes, a printable ASCII address that
// starts with '/', a type-tag string of the types JUCE supports (i f s b r) with the
// data that follows matching it, bundles made of "#bundle", a time tag and elements
// each with its exact size, nested no deeper than a bound, and nothing left over.
class OscDatagram
{
public:
    // Bundles inside bundles beyond this depth are refused.
    static constexpr int maxBundleDepth = 8;

    // The message or bundle of a well-formed datagram; nothing for any other bytes.
    // String arguments pass through the strict UTF-8 conversion.
    static std::optional<juce::OSCBundle::Element> read(const void* data, size_t size);
};
