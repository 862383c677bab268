#include "cuelists/AudioFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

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

namespace
{
juce::MemoryBlock chunk(const char* id, const juce::MemoryBlock& body, juce::int64 declaredSize = -1)
{
    juce::MemoryOutputStream out;
    out.write(id, 4);
    out.writeInt((int)(juce::uint32)(declaredSize < 0 ? (juce::int64)body.getSize() : declaredSize));
    out << body;
    if (body.getSize() % 2 == 1)
        out.writeByte(0);
    return out.getMemoryBlock();
}

// A plain "fmt " body (16 bytes) or an extensible one (40 bytes, PCM, no speakers).
juce::MemoryBlock fmt(int channels, int rate, int bits, int bytesPerSecond, bool extensible = false)
{
    juce::MemoryOutputStream out;
    out.writeShort(extensible ? (short)0xfffe : (short)1);
    out.writeShort((short)channels);
    out.writeInt(rate);
    out.writeInt(bytesPerSecond);
    out.writeShort((short)(channels * bits / 8));
    out.writeShort((short)bits);
    if (extensible)
    {
        out.writeShort(22);
        out.writeShort((short)bits);
        out.writeInt(0); // channel mask
        const unsigned char pcm[16] = {1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xaa, 0, 0x38, 0x9b, 0x71};
        out.write(pcm, sizeof(pcm));
    }
    return chunk("fmt ", out.getMemoryBlock());
}

juce::MemoryBlock wave(const char* riff, std::initializer_list<juce::MemoryBlock> chunks)
{
    juce::MemoryOutputStream body;
    for (const auto& c : chunks)
        body << c;
    juce::MemoryOutputStream out;
    out.write(riff, 4);
    out.writeInt(std::memcmp(riff, "RF64", 4) == 0 ? -1 : (int)(4 + body.getDataSize()));
    out.write("WAVE", 4);
    out << body.getMemoryBlock();
    return out.getMemoryBlock();
}

juce::MemoryBlock zeros(size_t bytes)
{
    juce::MemoryBlock block(bytes, true);
    return block;
}

// RF64's sizes, as 64-bit values: the file's (a megabyte, more than any case
// holds) and the data chunk's.
juce::MemoryBlock ds64(juce::int64 dataBytes)
{
    juce::MemoryOutputStream out;
    out.writeInt64(1 << 20);
    out.writeInt64(dataBytes);
    out.writeInt64(0);
    out.writeInt(0);
    return chunk("ds64", out.getMemoryBlock());
}
} // namespace

// JUCE's WAV reader computes with every "fmt " chunk it walks past, keeping the last:
// a header whose later chunk declares hundreds of channels or samples over 64 bits
// at a rate of -1 is refused before JUCE reads it (it would name speakers past its
// list, or divide the lowest int by -1). The chunks are walked as JUCE walks them:
// past an empty known chunk, and past an RF64 data chunk by the size its "ds64"
// chunk gives.
TEST(AudioFiles, EveryFormatChunkOfAWavIsCheckedBeforeJuceReadsIt)
{
    // A fuzzer's find: a mono chunk, then an extensible one of 254 channels whose
    // declared size runs past the end.
    juce::MemoryOutputStream decoded;
    ASSERT_TRUE(juce::Base64::convertFromBase64(
        decoded, "UklGRv8BAABXQVZFZm10IBAAAAABAAEAgLsAAMAyAgAvf83hZm10IBAAAP/+//4AgLsAAMA1MgIAL38="));
    const juce::MemoryBlock fuzzed = decoded.getMemoryBlock();

    const auto mono = fmt(1, 44100, 16, 88200);
    const auto stereo = fmt(2, 44100, 16, 176400);
    const auto data = chunk("data", zeros(400));
    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
        int channels; // 0: refused
    };
    const Case cases[] = {
        {"fuzzed extensible chunk", fuzzed, 0},
        {"second chunk of 300 channels", wave("RIFF", {mono, data, fmt(300, 44100, 16, 0)}), 0},
        {"second extensible chunk of 254 channels", wave("RIFF", {mono, data, fmt(254, 44100, 16, 0, true)}),
         0},
        {"second chunk of 72-bit samples at -1 Hz",
         wave("RIFF", {mono, data, fmt(1, -1, 72, std::numeric_limits<int>::min())}), 0},
        {"300 channels after an empty list",
         wave("RIFF", {mono, data, chunk("LIST", {}), fmt(300, 44100, 16, 0)}), 0},
        {"300 channels after RF64 data",
         wave("RF64", {ds64(400), mono, chunk("data", zeros(400), 0xFFFFFFFF), fmt(300, 44100, 16, 0)}), 0},
        {"mono, then stereo", wave("RIFF", {mono, stereo, data}), 2},
        {"RF64 stereo", wave("RF64", {ds64(400), stereo, chunk("data", zeros(400), 0xFFFFFFFF)}), 2},
    };
    for (const auto& c : cases)
    {
        auto reader = AudioFiles::open(std::make_unique<juce::MemoryInputStream>(c.bytes, false));
        EXPECT_EQ(reader == nullptr ? 0 : (int)reader->numChannels, c.channels) << c.name;
    }
}

namespace
{
// A sampler chunk: manufacturer .. SMPTE offset, the loop count, sampler data
// bytes, then `loopsWritten` loops of 24 bytes.
juce::MemoryBlock smpl(juce::uint32 loopCount, int loopsWritten, juce::int64 declaredSize = -1)
{
    juce::MemoryOutputStream out;
    for (int field = 0; field < 7; ++field)
        out.writeInt(field == 3 ? 60 : 0);
    out.writeInt((int)loopCount);
    out.writeInt(0);
    for (int i = 0; i < loopsWritten; ++i)
        for (const int value : {i, 0, 100 * i, 100 * i + 50, 0, 0})
            out.writeInt(value);
    return chunk("smpl", out.getMemoryBlock(), declaredSize);
}
} // namespace

// JUCE reads a WAV's metadata chunks into memory of their declared size and walks
// their entries up to it: a few bytes declaring 2 GB of loops kept it busy for
// minutes, and a list of cue labels running past the end of the file kept it
// reading nothing for ever. Such files are refused; real loops and lists still read.
TEST(AudioFiles, WavMetadataChunksMustFitTheirFileAndTheirEntriesTheirChunk)
{
    const auto mono = fmt(1, 44100, 16, 88200);
    const auto data = chunk("data", zeros(400));
    juce::MemoryOutputStream labels; // "adtl", then a label for cue 1: "go"
    labels.write("adtllabl", 8);
    labels.writeInt(7);
    labels.writeInt(1);
    labels.write("go", 3);
    const auto cueLabels = labels.getMemoryBlock();
    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
        bool loads;
        const char* key = nullptr; // a metadata value the reader gives
        const char* value = nullptr;
    };
    const Case cases[] = {
        {"two loops", wave("RIFF", {mono, data, smpl(2, 2)}), true, "Loop1End", "150"},
        {"cue labels", wave("RIFF", {mono, data, chunk("LIST", cueLabels)}), true, "CueLabel0Text", "go"},
        {"2^31 - 1 loops in a chunk of none", wave("RIFF", {mono, data, smpl(0x7fffffff, 0)}), false},
        {"three loops in a chunk of two", wave("RIFF", {mono, data, smpl(3, 2)}), false},
        {"2^31 - 1 loops in a chunk declaring 2 GB",
         wave("RIFF", {mono, data, smpl(0x7fffffff, 0, 0x7ffffff0)}), false},
        {"cue labels declaring a megabyte", wave("RIFF", {mono, data, chunk("LIST", cueLabels, 1 << 20)}),
         false},
    };
    for (const auto& c : cases)
    {
        auto reader = AudioFiles::open(std::make_unique<juce::MemoryInputStream>(c.bytes, false));
        EXPECT_EQ(reader != nullptr, c.loads) << c.name;
        if (reader != nullptr && c.key != nullptr)
            EXPECT_EQ(reader->metadataValues[c.key], c.value) << c.name;
    }
}

namespace
{
struct AdtlEntry
{
    const char* type;
    juce::uint32 declaredLength;
    int bytesWritten; // the cue id (1) first, then text bytes
};

// A "LIST" chunk of "adtl" entries; each entry's body is padded to an even size.
juce::MemoryBlock adtl(std::initializer_list<AdtlEntry> entries, int repeat = 1)
{
    juce::MemoryOutputStream out;
    out.write("adtl", 4);
    for (int r = 0; r < repeat; ++r)
        for (const auto& e : entries)
        {
            out.write(e.type, 4);
            out.writeInt((int)e.declaredLength);
            for (int i = 0; i < e.bytesWritten; ++i)
                out.writeByte(i < 4 ? (char)(i == 0) : 'a');
            if (e.bytesWritten % 2 == 1)
                out.writeByte(0);
        }
    return chunk("LIST", out.getMemoryBlock());
}
} // namespace

// Cue labels and notes hold a 4-byte cue id before their text, region texts 20 bytes
// of fields. JUCE takes a shorter entry's text length as negative, reads to the end
// of the file and seeks back, once per 8-byte entry: a 25 KB file of 2,000 of them
// costs 2,000 reads of the file, a 4 MB one two minutes. Such entries, and entries
// running past their list, are refused; well-formed ones (an empty label, a region
// with text, an unknown entry of no bytes) still read.
TEST(AudioFiles, WavCueTextEntriesMustHoldTheirFixedPartAndFitTheirList)
{
    const auto mono = fmt(1, 44100, 16, 88200);
    const auto data = chunk("data", zeros(400));
    struct Case
    {
        const char* name;
        juce::MemoryBlock list;
        bool loads;
        const char* key = nullptr; // a metadata value the reader gives
        const char* value = nullptr;
    };
    const Case cases[] = {
        {"label of 4 bytes, no text", adtl({{"labl", 4, 4}}), true, "CueLabel0Identifier", "1"},
        {"label with text", adtl({{"labl", 7, 7}}), true, "CueLabel0Text", "aaa"},
        {"region of 20 bytes and text", adtl({{"ltxt", 23, 23}}), true, "CueRegion0Text", "aaa"},
        {"unknown entry of no bytes", adtl({{"file", 0, 0}, {"note", 6, 6}}), true, "CueNote0Text", "aa"},
        {"label of no bytes", adtl({{"labl", 0, 0}}), false},
        {"note of 3 bytes", adtl({{"note", 3, 3}}), false},
        {"region of 19 bytes", adtl({{"ltxt", 19, 19}}), false},
        {"label of 4 GiB less one, wrapping to an 8-byte entry", adtl({{"labl", 0xFFFFFFFF, 0}}), false},
        {"label running past its list", adtl({{"labl", 40, 8}, {"file", 0, 0}}), false},
        {"2,001 short labels, notes and regions", adtl({{"labl", 0, 0}, {"note", 2, 2}, {"ltxt", 4, 4}}, 667),
         false},
    };
    for (const auto& c : cases)
    {
        const auto bytes = wave("RIFF", {mono, data, c.list});
        auto reader = AudioFiles::open(std::make_unique<juce::MemoryInputStream>(bytes, false));
        EXPECT_EQ(reader != nullptr, c.loads) << c.name;
        if (reader != nullptr && c.key != nullptr)
            EXPECT_EQ(reader->metadataValues[c.key], c.value) << c.name;
    }
}
