#pragma once

#include "remote/WingEventSink.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

// Collects the events a wing driver delivers.
struct RecordingWingSink : WingEventSink
{
    void queueWingEvent(const WingEvent& event) override { events.push_back(event); }
    std::vector<WingEvent> events;
};

// A state packet as a wing sends it: every key released (bits set), faders and
// encoders at 0.
struct WingState
{
    WingState()
    {
        std::memcpy(bytes.data(), "WODD", 4);
        for (int i = 6; i <= 14; ++i)
            bytes[(size_t)i] = 0xff;
    }
    WingState& press(int byte, int bit)
    {
        bytes[(size_t)byte] &= (uint8_t) ~(1u << bit);
        return *this;
    }
    WingState& set(int byte, uint8_t value)
    {
        bytes[(size_t)byte] = value;
        return *this;
    }
    std::array<uint8_t, 28> bytes{};
};
