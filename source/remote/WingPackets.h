#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

// The control-wing protocol over UDP: the discovery poll and reply, the state packets
// the wings send and the display packets they receive. Everything here reads bytes
// that came from the network, so every read is checked against the length given.
namespace WingPackets
{
constexpr int replyPort = 3333; // discovery replies arrive here
constexpr int statePort = 3330; // everything is sent from here; state packets arrive here
constexpr size_t readBufferSize = 1000;
constexpr size_t minReplySize = 28;
constexpr size_t stateSize = 28; // the bytes of a state packet that carry anything
constexpr size_t maxTextBytes = 32;

// The wing kinds as a discovery reply names them (not the trigger source codes).
enum class WingKind
{
    fader = 7,
    key = 8,
    encoder = 9
};

// The kind a discovery reply announces, or nothing for any other datagram.
std::optional<WingKind> replyKind(const uint8_t* data, size_t size);

// Whether the datagram is a state packet long enough to decode.
bool isStatePacket(const uint8_t* data, size_t size);

// Keys are active low: a clear bit is a pressed key.
inline bool isPressed(const uint8_t* packet, int byte, int bit)
{
    return (packet[byte] & (1u << bit)) == 0;
}

// An encoder byte as one step: 0 none, +1 up (129..255), -1 down (1..128).
int encoderDirection(uint8_t value);

std::array<uint8_t, 5> poll();
// The two-digit display; the number is limited to 0..99.
std::array<uint8_t, 42> twoDigitDisplay(int number);
// One line (0..3) of the text display; the UTF-8 text is cut after 32 bytes.
std::array<uint8_t, 41> textLine(int line, const juce::String& text);
} // namespace WingPackets
