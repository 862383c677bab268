#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

// The 256-byte header page at the start of a standalone show image, as the LINK Mk2
// stores it. All numbers are little-endian; the page is kept as its bytes so that what
// is read from the box and written back is exactly what the box holds.
struct Link2ShowHeader
{
    static constexpr int size = 256;
    static constexpr int nameOffset = 4;
    static constexpr int nameFieldSize = 128;
    static constexpr int maxNameBytes = 127;
    static constexpr int recordCountOffset = 132;
    static constexpr int channelCountOffset = 136;
    static constexpr int flagsOffset = 138;
    static constexpr int loopDelayOffset = 139;
    static constexpr int loopCountOffset = 140;
    static constexpr int crcOffset = 254;
    static constexpr uint16_t loopForever = 0xFFFF;

    static constexpr uint8_t flagPortDmx2 = 0x01;
    static constexpr uint8_t flagPlayAtPowerOn = 0x02;

    // The default page: "SFA1", no name, no records, 512 channels, flags 0, loop delay 0,
    // loop forever, CRC 0.
    Link2ShowHeader();

    std::array<uint8_t, size> bytes{};

    bool hasMagic() const;

    // The name field up to its first zero byte, through the strict UTF-8 reading.
    juce::String getName() const;
    // Zeroes the field, then stores at most 127 bytes of the name's UTF-8, cut before a
    // character that would not fit whole; a cut name is told on the console.
    void setName(const juce::String& name);

    uint32_t getRecordCount() const;
    void setRecordCount(uint32_t count);
    uint16_t getChannelCount() const;
    void setChannelCount(uint16_t count);
    uint8_t getFlags() const { return bytes[flagsOffset]; }
    void setFlags(uint8_t flags) { bytes[flagsOffset] = flags; }
    uint8_t getLoopDelay() const { return bytes[loopDelayOffset]; }
    void setLoopDelay(uint8_t seconds) { bytes[loopDelayOffset] = seconds; }
    uint16_t getLoopCount() const;
    void setLoopCount(uint16_t count);
    uint16_t getCrc() const;

    // Stores the CRC-16/XMODEM of bytes 0 to 253 in bytes 254 and 255.
    void updateCrc();
    // Writes the CRC of bytes 0 to 253 of a page into its bytes 254 and 255.
    static void updateCrc(uint8_t* page);
};
