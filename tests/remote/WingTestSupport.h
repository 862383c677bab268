#pragma once

#include "base/Utf8Text.h"
#include "remote/WingComms.h"
#include "remote/WingEventSink.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <algorithm>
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

// A control wing on a loopback address: it answers the poll and sends its state from
// one socket, and that socket receives the display packets.
struct WingEmulator
{
    explicit WingEmulator(const char* address)
    {
        EXPECT_TRUE(socket.bindToPort(0, address));
        port = socket.getBoundPort();
    }
    // The next datagram, or empty after the time-out.
    // Waits until a packet comes: long enough for a sanitized program on a loaded machine.
    std::vector<uint8_t> receive(int timeoutMs = 30000)
    {
        if (socket.waitUntilReady(true, timeoutMs) != 1)
            return {};
        std::vector<uint8_t> data(2000);
        const int got = socket.read(data.data(), (int)data.size(), false);
        data.resize((size_t)std::max(got, 0));
        return data;
    }
    void reply(uint8_t kind)
    {
        std::vector<uint8_t> data(28, 0x55);
        std::memcpy(data.data(), "KVQR", 4);
        data[10] = 0;
        data[11] = kind;
        socket.write("127.0.0.1", replyTo, data.data(), (int)data.size());
    }
    void state(const WingState& state) { socket.write("127.0.0.1", stateTo, state.bytes.data(), 28); }
    // Answers go to the ports the driver listens on.
    void talkTo(const WingComms& comms)
    {
        replyTo = comms.boundReplyPort();
        stateTo = comms.boundStatePort();
    }

    // The text of one display line packet.
    static juce::String lineText(const std::vector<uint8_t>& packet)
    {
        const auto* text = reinterpret_cast<const char*>(packet.data() + 8);
        return textFromUtf8(text, strnlen(text, 33));
    }
    // Reads display packets until the display's first lines read as given (trailing
    // blanks aside); false when they did not within the time.
    bool waitForLines(const juce::StringArray& expected, int timeoutMs = 10000)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32)timeoutMs;
        while (juce::Time::getMillisecondCounter() < end)
        {
            const auto packet = receive(100);
            if (packet.size() == 41 && std::memcmp(packet.data(), "WIDD", 4) == 0 && packet[7] < 4)
                lines.set(packet[7], lineText(packet).trimEnd());
            bool same = true;
            for (int i = 0; i < expected.size(); ++i)
                same = same && lines[i] == expected[i];
            if (same)
                return true;
        }
        return false;
    }

    int replyTo = 0, stateTo = 0;
    // The display as the packets received so far wrote it, trailing blanks cut.
    juce::StringArray lines{"", "", "", ""};

    juce::DatagramSocket socket{false};
    int port = 0;
};
