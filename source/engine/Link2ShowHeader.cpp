/*
 * Reads and writes the fields of the header page directly in its byte array, assembling numbers
 * byte by byte so the result does not depend on the host's byte order or alignment. The setters
 * leave the stored CRC as it was, so updateCrc has to follow the last change.
 */
#include "engine/Link2ShowHeader.h"

#include "base/TermMsg.h"
#include "base/Utf8Text.h"
#include "engine/Crc16Xmodem.h"

#include <algorithm>
#include <cstring>

namespace
{
uint16_t read16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

void write16(uint8_t* p, uint16_t value)
{
    p[0] = static_cast<uint8_t>(value & 0xFF);
    p[1] = static_cast<uint8_t>(value >> 8);
}
} // namespace

Link2ShowHeader::Link2ShowHeader()
{
    std::memcpy(bytes.data(), "SFA1", 4);
    setChannelCount(512);
    setLoopCount(loopForever);
}

bool Link2ShowHeader::hasMagic() const
{
    return std::memcmp(bytes.data(), "SFA1", 4) == 0;
}

juce::String Link2ShowHeader::getName() const
{
    const uint8_t* field = bytes.data() + nameOffset;
    // A field without a zero byte gives the full 128 bytes, so the read never runs past it.
    const auto length = static_cast<size_t>(std::find(field, field + nameFieldSize, 0) - field);
    return textFromUtf8(reinterpret_cast<const char*>(field), length);
}

void Link2ShowHeader::setName(const juce::String& name)
{
    uint8_t* field = bytes.data() + nameOffset;
    // Clears what a longer earlier name would leave behind; with at most 127 bytes copied, a
    // terminating zero always remains.
    std::memset(field, 0, nameFieldSize);
    const char* utf8 = name.toRawUTF8();
    size_t length = std::strlen(utf8);
    if (length > static_cast<size_t>(maxNameBytes))
    {
        length = maxNameBytes;
        // Step back over continuation bytes so that no character is cut in two.
        while (length > 0 && (static_cast<uint8_t>(utf8[length]) & 0xC0) == 0x80)
            --length;
        TermMsg("[Mk2] The show's name is longer than the box keeps (" + juce::String(maxNameBytes) +
                " bytes): it is stored as '" + textFromUtf8(utf8, length) + "'");
    }
    std::memcpy(field, utf8, length);
}

uint32_t Link2ShowHeader::getRecordCount() const
{
    const uint8_t* p = bytes.data() + recordCountOffset;
    // Widened before shifting, since a top byte of 0x80 or more shifted by 24 would not fit a
    // signed int.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

void Link2ShowHeader::setRecordCount(uint32_t count)
{
    uint8_t* p = bytes.data() + recordCountOffset;
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>((count >> (8 * i)) & 0xFF);
}

uint16_t Link2ShowHeader::getChannelCount() const
{
    return read16(bytes.data() + channelCountOffset);
}

void Link2ShowHeader::setChannelCount(uint16_t count)
{
    write16(bytes.data() + channelCountOffset, count);
}

uint16_t Link2ShowHeader::getLoopCount() const
{
    return read16(bytes.data() + loopCountOffset);
}

void Link2ShowHeader::setLoopCount(uint16_t count)
{
    write16(bytes.data() + loopCountOffset, count);
}

uint16_t Link2ShowHeader::getCrc() const
{
    return read16(bytes.data() + crcOffset);
}

void Link2ShowHeader::updateCrc()
{
    updateCrc(bytes.data());
}

void Link2ShowHeader::updateCrc(uint8_t* page)
{
    write16(page + crcOffset, crc16Xmodem(page, crcOffset));
}
