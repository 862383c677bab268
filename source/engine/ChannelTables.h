#pragma once

#include <array>
#include <cstdint>

// The patched channels as the fixture proxy factory describes them.
struct ChannelTables
{
    static constexpr unsigned numChannels = 4096;

    std::array<int32_t, numChannels> category{};    // channel category, 0 when unpatched
    std::array<int32_t, numChannels> subcategory{}; // role within an attribute (1 pan, 2 tilt, 3/4 fine)
    std::array<uint8_t, numChannels> defaultValue{};
    std::array<uint8_t, numChannels> heldValue{};
    std::array<uint8_t, numChannels> invert{}; // 1: the channel's output is inverted
};
