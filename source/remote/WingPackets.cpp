/*
 * Recognises wing datagrams by size and their first four bytes, and builds the packets sent to
 * wings. The display builders start from zeroed arrays, so bytes they leave unset go out as zero,
 * and they clamp out-of-range numbers instead of rejecting them.
 */
#include "remote/WingPackets.h"

#include <algorithm>
#include <cstring>

namespace WingPackets
{
namespace
{
bool hasMagic(const uint8_t* data, size_t size, const char* magic)
{
    return data != nullptr && size >= 4 && std::memcmp(data, magic, 4) == 0;
}
} // namespace

std::optional<WingKind> replyKind(const uint8_t* data, size_t size)
{
    if (size < minReplySize || !hasMagic(data, size, "KVQR"))
        return std::nullopt;
    // Low byte first: data[10] = 0x00 and data[11] = 0x07 give 0x0700, a fader wing. minReplySize
    // must therefore cover byte 11.
    const unsigned kind = (unsigned)data[10] | ((unsigned)data[11] << 8);
    switch (kind)
    {
    case 0x0700:
        return WingKind::fader;
    case 0x0800:
        return WingKind::key;
    case 0x0900:
        return WingKind::encoder;
    default:
        return std::nullopt;
    }
}

bool isStatePacket(const uint8_t* data, size_t size)
{
    return size >= stateSize && hasMagic(data, size, "WODD");
}

int encoderDirection(uint8_t value)
{
    if (value == 0)
        return 0;
    // 129 to 255 give 1, while 1 to 128 give -1.
    return value > 128 ? 1 : -1;
}

std::array<uint8_t, 5> poll()
{
    return {'K', 'V', 'Q', 'P', 1};
}

std::array<uint8_t, 42> twoDigitDisplay(int number)
{
    std::array<uint8_t, 42> packet{};
    std::memcpy(packet.data(), "WIDD", 4);
    packet[4] = 1;
    packet[37] = (uint8_t)std::clamp(number, 0, 99);
    return packet;
}

std::array<uint8_t, 41> textLine(int line, const juce::String& text)
{
    std::array<uint8_t, 41> packet{};
    std::memcpy(packet.data(), "WIDD", 4);
    packet[4] = 1;
    packet[5] = 2;
    packet[7] = (uint8_t)std::clamp(line, 0, 3);
    const size_t length = std::min(text.getNumBytesAsUTF8(), maxTextBytes);
    std::memcpy(packet.data() + 8, text.toRawUTF8(), length); // byte 40 stays the end zero
    return packet;
}
} // namespace WingPackets
