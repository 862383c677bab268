#include "cuelists/AudioFiles.h"

#include <gtest/gtest.h>

namespace
{
// One second of 44.1 kHz mono silence in samples of `bits` bits, as an uncompressed
// file of either kind.
juce::MemoryBlock silence(bool aiff, int bits)
{
    constexpr int frames = 44100;
    const int dataBytes = frames * juce::jmax(1, bits / 8);
    juce::MemoryOutputStream out;
    if (aiff)
    {
        out.write("FORM", 4);
        out.writeIntBigEndian(4 + 26 + 16 + dataBytes);
        out.write("AIFFCOMM", 8);
        out.writeIntBigEndian(18);
        out.writeShortBigEndian(1);
        out.writeIntBigEndian(frames);
        out.writeShortBigEndian((short)bits);
        const unsigned char rate[10] = {0x40, 0x0e, 0xac, 0x44, 0, 0, 0, 0, 0, 0}; // 44100 as 80-bit float
        out.write(rate, sizeof(rate));
        out.write("SSND", 4);
        out.writeIntBigEndian(8 + dataBytes);
        out.writeIntBigEndian(0);
        out.writeIntBigEndian(0);
    }
    else
    {
        out.write("RIFF", 4);
        out.writeInt(36 + dataBytes);
        out.write("WAVEfmt ", 8);
        out.writeInt(16);
        out.writeShort(1);
        out.writeShort(1);
        out.writeInt(44100);
        out.writeInt(44100 * juce::jmax(1, bits / 8));
        out.writeShort((short)juce::jmax(1, bits / 8));
        out.writeShort((short)bits);
        out.write("data", 4);
        out.writeInt(dataBytes);
    }
    out.writeRepeatedByte(0, (size_t)dataBytes);
    return out.getMemoryBlock();
}
} // namespace

// JUCE decodes 8, 16, 24 and 32-bit samples; a header declaring another size is
// refused as unreadable (with a frame under a byte JUCE divides by zero on reading).
TEST(AudioFiles, UncompressedFilesOfSampleSizesJuceCannotReadAreRefused)
{
    struct Case
    {
        bool aiff;
        int bits;
        bool accepted;
    };
    const Case cases[] = {
        {true, 16, true}, {true, 24, true},  {true, 0, false},  {true, 4, false},  {true, 12, false},
        {false, 8, true}, {false, 16, true}, {false, 0, false}, {false, 4, false}, {false, 20, false},
    };
    for (const auto& c : cases)
    {
        const auto bytes = silence(c.aiff, c.bits);
        auto reader = AudioFiles::open(std::make_unique<juce::MemoryInputStream>(bytes, false));
        EXPECT_EQ(reader != nullptr, c.accepted) << (c.aiff ? "AIFF " : "WAV ") << c.bits;
        if (reader != nullptr)
        {
            const auto facts = AudioFiles::bound(*reader, (juce::int64)bytes.getSize());
            ASSERT_TRUE(facts.has_value());
            EXPECT_EQ(facts->lengthMs, 1000) << (c.aiff ? "AIFF " : "WAV ") << c.bits;
        }
    }
}
