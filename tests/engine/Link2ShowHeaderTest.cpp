#include "engine/Link2ShowHeader.h"
#include "engine/Crc16Xmodem.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(Crc16Xmodem, PublishedCheckValueAndEmptyInput)
{
    const char* check = "123456789";
    EXPECT_EQ(crc16Xmodem(reinterpret_cast<const uint8_t*>(check), 9), 0x31C3);
    EXPECT_EQ(crc16Xmodem(nullptr, 0), 0);
    // One byte by hand: 0x01 shifted through eight rounds of 0x1021 gives 0x1021.
    const uint8_t one = 0x01;
    EXPECT_EQ(crc16Xmodem(&one, 1), 0x1021);
}

TEST(Link2ShowHeader, DefaultPageBytes)
{
    const Link2ShowHeader header;
    uint8_t expected[256] = {};
    std::memcpy(expected, "SFA1", 4);
    expected[136] = 0x00; // 512 channels, little-endian
    expected[137] = 0x02;
    expected[140] = 0xFF; // loop forever
    expected[141] = 0xFF;
    EXPECT_EQ(std::memcmp(header.bytes.data(), expected, 256), 0);
    EXPECT_TRUE(header.hasMagic());
}

TEST(Link2ShowHeader, FieldsSitAtTheirOffsetsLittleEndian)
{
    Link2ShowHeader header;
    header.setRecordCount(0x01020304);
    header.setChannelCount(300);
    header.setFlags(Link2ShowHeader::flagPortDmx2 | Link2ShowHeader::flagPlayAtPowerOn);
    header.setLoopDelay(200);
    header.setLoopCount(100);
    const auto& b = header.bytes;
    EXPECT_EQ(b[132], 0x04);
    EXPECT_EQ(b[133], 0x03);
    EXPECT_EQ(b[134], 0x02);
    EXPECT_EQ(b[135], 0x01);
    EXPECT_EQ(b[136], 300 & 0xFF);
    EXPECT_EQ(b[137], 1);
    EXPECT_EQ(b[138], 3);
    EXPECT_EQ(b[139], 200);
    EXPECT_EQ(b[140], 100);
    EXPECT_EQ(b[141], 0);
    EXPECT_EQ(header.getRecordCount(), 0x01020304u);
    EXPECT_EQ(header.getChannelCount(), 300);
    EXPECT_EQ(header.getLoopCount(), 100);
}

TEST(Link2ShowHeader, CrcCoversBytesBeforeItsField)
{
    Link2ShowHeader header;
    header.setName("Finale");
    header.updateCrc();
    EXPECT_EQ(header.getCrc(), crc16Xmodem(header.bytes.data(), 254));
    // The CRC's own bytes are not part of what it covers.
    const uint16_t before = header.getCrc();
    header.bytes[254] ^= 0xFF;
    header.updateCrc();
    EXPECT_EQ(header.getCrc(), before);
    // Changing any covered byte changes it.
    header.bytes[253] = 1;
    header.updateCrc();
    EXPECT_NE(header.getCrc(), before);
}

TEST(Link2ShowHeader, NamesAreCutToTheFieldOnCharacterBoundaries)
{
    struct Case
    {
        juce::String name;
        size_t storedBytes;
    };
    const juce::String ascii130 = juce::String::repeatedString("a", 130);
    // 126 ASCII bytes then a two-byte "é": 128 bytes, so the "é" does not fit whole.
    const juce::String cutInside =
        juce::String::repeatedString("b", 126) + juce::String::fromUTF8("\xc3\xa9");
    // 125 ASCII bytes then "é": exactly 127 bytes, stored whole.
    const juce::String fitsExactly =
        juce::String::repeatedString("c", 125) + juce::String::fromUTF8("\xc3\xa9");
    const Case cases[] = {{"Finale", 6}, {ascii130, 127}, {cutInside, 126}, {fitsExactly, 127}, {{}, 0}};
    for (const auto& c : cases)
    {
        Link2ShowHeader header;
        header.setName(c.name);
        const uint8_t* field = header.bytes.data() + 4;
        size_t length = 0;
        while (length < 128 && field[length] != 0)
            ++length;
        EXPECT_EQ(length, c.storedBytes) << c.name;
        for (size_t i = length; i < 128; ++i)
            EXPECT_EQ(field[i], 0) << c.name;
        EXPECT_TRUE(c.name.startsWith(header.getName())) << c.name;
        EXPECT_EQ(header.bytes[132], 0); // the record count behind the field is untouched
    }
}

TEST(Link2ShowHeader, InvalidStoredNameBytesReadSafely)
{
    Link2ShowHeader header;
    std::memset(header.bytes.data() + 4, 0xFF, 128); // no terminating zero, not UTF-8
    const juce::String name = header.getName();
    EXPECT_FALSE(name.containsChar(0xFF));
}
