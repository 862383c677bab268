#include "cuelists/AudioFiles.h"

#include "cuelists/AudioFileBytes.h"
#include "support/FifoWatch.h"
#include "support/TestSupport.h"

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
using AudioFileBytes::chunk;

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

namespace
{
using namespace AudioFileBytes;

// The reader of a file's bytes, opened as a stream and as a file of its format on
// disk; the two opens must agree.
std::unique_ptr<juce::AudioFormatReader> openBoth(const juce::MemoryBlock& bytes)
{
    const bool isAiff = bytes.getSize() >= 4 && std::memcmp(bytes.getData(), "FORM", 4) == 0;
    juce::TemporaryFile temp(isAiff ? ".aiff" : ".wav");
    EXPECT_TRUE(temp.getFile().replaceWithData(bytes.getData(), bytes.getSize()));
    const auto fromFile = AudioFiles::open(temp.getFile());
    auto fromStream = AudioFiles::open(std::make_unique<juce::MemoryInputStream>(bytes, true));
    EXPECT_EQ(fromFile != nullptr, fromStream != nullptr);
    if (fromFile != nullptr && fromStream != nullptr)
        EXPECT_EQ(fromFile->metadataValues, fromStream->metadataValues);
    return fromStream;
}

// A broadcast description ("bext"): a 256-byte description, 346 more bytes of fixed
// fields, then the coding history.
juce::MemoryBlock bext(const char* description, const char* history)
{
    juce::MemoryBlock body(602, true);
    body.copyFrom(description, 0, std::strlen(description));
    body.append(history, std::strlen(history));
    return chunk("bext", body);
}

// A "LIST"/"INFO" chunk of one text entry.
juce::MemoryBlock info(const char* id, const char* value)
{
    juce::MemoryOutputStream out;
    out.write("INFO", 4);
    out << chunk(id, text(value));
    return chunk("LIST", out.getMemoryBlock());
}

// An "adtl" list of one entry: a cue id, `fields` more bytes of fields, then text.
juce::MemoryBlock adtlText(const char* type, int fields, const char* value)
{
    juce::MemoryOutputStream entry;
    entry.writeInt(1);
    entry.writeRepeatedByte(0, (size_t)fields);
    entry.write(value, std::strlen(value));
    juce::MemoryOutputStream out;
    out.write("adtl", 4);
    out << chunk(type, entry.getMemoryBlock());
    return chunk("LIST", out.getMemoryBlock());
}

// An Apple category chunk ("cate"): 4 bytes, then tags of 50 bytes.
juce::MemoryBlock category(const char* tag)
{
    juce::MemoryBlock body(54, true);
    body.copyFrom(tag, 4, std::strlen(tag));
    return aiffChunk("cate", body);
}
} // namespace

// JUCE makes strings of the texts it reads from a file's metadata as their bytes
// stand, and walks them as UTF-8: an "iXML" text of "<BWFXML><A>" and the bytes BC 8B
// F4 made its XML reader read past the end of the string. A metadata chunk with any
// text that is not UTF-8 is hidden from JUCE (the file plays, that metadata is not
// read); one whose texts are UTF-8 still reads. XML texts ("iXML", "axml") and Apple
// categories ("cate"), which JUCE parses further, are never read.
TEST(AudioFiles, MetadataTextsReachJuceOnlyAsUtf8)
{
    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
        const char* key;
        const char* value; // "": not read
    };
    const char* const latin1 = "Caf\xE9";
    const Case cases[] = {
        {"iXML, not UTF-8", xmlNotUtf8(), "project", ""},
        {"iXML", wav({chunk("iXML", text("<BWFXML><ASWG><project>Show</project></ASWG></BWFXML>"))}),
         "project", ""},
        {"axml",
         wav({chunk("axml",
                    text("<ebucore:ebuCoreMain><ebucore:coreMetadata><ebucore:identifier><dc:identifier>"
                         "ISRC:GB1234</dc:identifier></ebucore:identifier></ebucore:coreMetadata>"
                         "</ebucore:ebuCoreMain>"))}),
         "international standard recording code", ""},
        {"description", wav({bext("Caf\xC3\xA9", "A=PCM")}), "bwav description", "Caf\xC3\xA9"},
        {"description, Latin-1", wav({bext(latin1, "A=PCM")}), "bwav description", ""},
        {"coding history, Latin-1", wav({bext("Take 1", latin1)}), "bwav description", ""},
        {"title", wav({info("INAM", "Wash")}), "INAM", "Wash"},
        {"title, Latin-1", wav({info("INAM", latin1)}), "INAM", ""},
        {"title, cut short", wav({info("inam", "ab\xE2\x82")}), "INAM", ""},
        {"cue label", wav({adtlText("labl", 0, "go")}), "CueLabel0Text", "go"},
        {"cue label, Latin-1", wav({adtlText("labl", 0, latin1)}), "CueLabel0Text", ""},
        {"cue note, a lone continuation byte", wav({adtlText("note", 0, "a\x80z")}), "CueNote0Text", ""},
        {"region text, overlong", wav({adtlText("ltxt", 16, "\xC0\xAF")}), "CueRegion0Text", ""},
        {"loop info, Latin-1", wav({chunk("Trkn", text(latin1))}), "tracktion loop info", ""},
        {"AIFF marker", aiff({markers({"Verse", "Chorus"})}), "CueLabel1Text", "Chorus"},
        {"AIFF marker, Latin-1", aiff({markers({"Verse", latin1})}), "CueLabel0Text", ""},
        {"AIFF comment", aiff({comments({"cue 3"})}), "CueNote0Text", "cue 3"},
        {"AIFF comment, surrogate", aiff({comments({"\xED\xA0\x80"})}), "CueNote0Text", ""},
        {"AIFF category", aiff({category("Bass")}), "apple tag", ""},
    };
    for (const auto& c : cases)
    {
        const auto reader = openBoth(c.bytes);
        ASSERT_NE(reader, nullptr) << c.name;
        EXPECT_EQ(reader->numChannels, 1u) << c.name;
        EXPECT_EQ(reader->metadataValues[c.key], juce::String::fromUTF8(c.value)) << c.name;
    }
}

// JUCE's AIFF reader reads marker and comment chunks entry by entry up to the count
// they claim, past their end: a 264-byte file whose markers claim 65,535 entries in
// 2 bytes took 1.7 s to open, 100 such chunks 53 s, on every drag over a timeline.
// A chunk must hold the entries it claims, and an instrument chunk must fit the file
// (JUCE reads it into memory of its declared size).
TEST(AudioFiles, AiffMarkersAndCommentsMustHoldTheEntriesTheyClaim)
{
    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
        bool loads;
    };
    const Case cases[] = {
        {"markers claiming 65,535 in 2 bytes", markersClaimingMore(1), false},
        {"100 such chunks", markersClaimingMore(100), false},
        {"markers claiming 3, holding 2", aiff({markers({"a", "bb"}, 3)}), false},
        {"markers of no bytes", aiff({aiffChunk("MARK", {})}), false},
        {"markers of a name running past the chunk",
         aiff({aiffChunk("MARK", juce::MemoryBlock("\0\1\0\1\0\0\0\0\x09"
                                                   "ab",
                                                   11))}),
         false},
        {"comments claiming 65,535 in 2 bytes", aiff({comments({}, 0xFFFF)}, 100), false},
        {"comments claiming 2, holding 1", aiff({comments({"x"}, 2)}), false},
        {"instrument chunk declaring a gigabyte",
         aiff({aiffChunk("INST", juce::MemoryBlock(20, true), 1 << 30)}), false},
        {"no markers", aiff({markers({})}), true},
        {"two markers and two comments", aiff({markers({"a", "bb"}), comments({"c", "dd"})}), true},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(openBoth(c.bytes) != nullptr, c.loads) << c.name;
    }
}

// A few MB of well-formed cue metadata (4 MB of region texts, of cue labels, or of
// cue points) held the editor for seconds on every open and kept hundreds of MB: JUCE
// keeps several strings per entry. The program reads none of it; JUCE is shown a
// file's metadata up to a small number of entries and bytes, the rest is hidden, and
// the file plays. A realistic marker list still reads; a file of thousands of chunks
// (every one walked on each open) is refused.
TEST(AudioFiles, CueMetadataReachesJuceOnlyUpToASmallCount)
{
    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
        bool loads;
        const char* key = nullptr; // read, or not ("")
        const char* value = "";
    };
    juce::MemoryOutputStream manyChunks;
    for (int i = 0; i < 5000; ++i)
        manyChunks << chunk("JUNK", juce::MemoryBlock(2, true));
    const Case cases[] = {
        {"149,796 region texts (4 MB)", wav({cueTexts({}, 149796)}, 44100), true, "NumCueRegions"},
        {"262,144 cue labels (4 MB)", wav({cueTexts({"go"}, 0, 262144)}, 44100), true, "NumCueLabels"},
        {"174,762 cue points (4 MB)", wav({cuePoints(174762)}, 44100), true, "NumCuePoints"},
        {"5,000 cue labels (80 KB)", wav({cueTexts({"go"}, 0, 5000)}), true, "NumCueLabels"},
        {"60 cue points, 40 labels and 20 regions",
         wav({cuePoints(60), cueTexts({"intro", "verse", "chorus", "bridge"}, 20, 10)}), true,
         "CueLabel39Text", "bridge"},
        {"the same list twice", wav({cueTexts({"a"}, 0, 100), cueTexts({"b"}, 0, 100)}), true,
         "CueLabel199Text", "b"},
        {"5,000 chunks", wav({manyChunks.getMemoryBlock()}), false},
    };
    for (const auto& c : cases)
    {
        const auto reader = openBoth(c.bytes);
        ASSERT_EQ(reader != nullptr, c.loads) << c.name;
        if (reader != nullptr && c.key != nullptr)
            EXPECT_EQ(reader->metadataValues[c.key], c.value) << c.name;
    }
}

namespace
{
// A FLAC file's header (STREAMINFO, its first metadata block, from byte 8) with the
// field at `bit` (counted from the block's first bit, `width` bits, big-endian) set
// to `value`; the frames are left as they are.
juce::MemoryBlock withStreamInfo(const juce::MemoryBlock& flac, int bit, int width, juce::uint64 value)
{
    juce::MemoryBlock copy(flac);
    auto* bytes = static_cast<unsigned char*>(copy.getData()) + 8;
    for (int i = 0; i < width; ++i)
    {
        const int at = bit + i;
        const auto mask = (unsigned char)(0x80 >> (at % 8));
        if (((value >> (width - 1 - i)) & 1) != 0)
            bytes[at / 8] |= mask;
        else
            bytes[at / 8] &= (unsigned char)~mask;
    }
    return copy;
}
} // namespace

// FLAC and Ogg Vorbis files written by JUCE's own writers open, with metadata blocks
// of a few MB (libFLAC skips them in linear time, and JUCE's FLAC reader takes no
// text from them). libvorbisfile opens a chain of Ogg streams by calling itself once
// per stream: a file of hundreds of small chained streams is refused, a short chain
// plays whole.
TEST(AudioFiles, FlacAndOggFilesOpenAndLongOggChainsAreRefused)
{
    const auto flac = encoded(juce::FlacAudioFormat(), 1.0);
    const auto ogg = encoded(juce::OggVorbisAudioFormat(), 1.0);
    const auto tinyOgg = encoded(juce::OggVorbisAudioFormat(), 0.01); // 441 frames
    ASSERT_GT(flac.getSize(), 0u);
    ASSERT_GT(ogg.getSize(), 0u);
    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
        juce::int64 frames; // -1: refused
    };
    const Case cases[] = {
        {"FLAC", flac, 44100},
        {"FLAC with 4 MB of seek points and padding",
         withFlacBlocks(flac,
                        {{3, juce::MemoryBlock(18 * 200000, true)}, {1, juce::MemoryBlock(1 << 20, true)}}),
         44100},
        {"FLAC whose header leaves the length unknown", withStreamInfo(flac, 108, 36, 0), 44100},
        {"Ogg Vorbis", ogg, 44100},
        {"two chained Ogg streams", oggChain(tinyOgg, 2), 2 * 441},
        {"1,000 chained Ogg streams", oggChain(tinyOgg, 1000), -1},
    };
    for (const auto& c : cases)
    {
        auto reader = AudioFiles::open(std::make_unique<juce::MemoryInputStream>(c.bytes, false));
        EXPECT_EQ(reader == nullptr ? -1 : reader->lengthInSamples, c.frames) << c.name;
        if (reader != nullptr)
            EXPECT_EQ(reader->numChannels, 2u) << c.name;
    }
}

// JUCE's FLAC and Ogg readers take the channels, sample size and rate from a file's
// header and copy that many channels out of whatever libFLAC or libvorbis decodes:
// a header naming more channels than the frames carry had them read channel
// pointers that were never set. A header that disagrees with the frames (or, in an
// Ogg chain, with a later stream) is refused; the frames of 1 s of stereo written
// by JUCE are 4,096 samples each, the last 3,140.
TEST(AudioFiles, FlacAndOggHeadersMustAgreeWithTheirFrames)
{
    const auto flac = AudioFileBytes::encoded(juce::FlacAudioFormat(), 1.0);
    const auto stereo = AudioFileBytes::encoded(juce::OggVorbisAudioFormat(), 0.2);
    const auto mono = AudioFileBytes::encoded(juce::OggVorbisAudioFormat(), 0.2, 1);
    const auto at48k = AudioFileBytes::encoded(juce::OggVorbisAudioFormat(), 0.2, 2, 48000.0);
    ASSERT_GT(flac.getSize(), 0u);
    ASSERT_GT(mono.getSize(), 0u);
    // Bit offsets in STREAMINFO: least and most samples per frame, least and most
    // bytes per frame, rate, channels less one, bits per sample less one, total.
    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
    };
    const Case cases[] = {
        {"FLAC header of 1 channel", withStreamInfo(flac, 100, 3, 0)},
        {"FLAC header of 3 channels", withStreamInfo(flac, 100, 3, 2)},
        {"FLAC header of 6 channels", withStreamInfo(flac, 100, 3, 5)},
        {"FLAC header of 8 channels", withStreamInfo(flac, 100, 3, 7)},
        {"FLAC header of 8-bit samples", withStreamInfo(flac, 103, 5, 7)},
        {"FLAC header of 24-bit samples", withStreamInfo(flac, 103, 5, 23)},
        {"FLAC header of 48 kHz", withStreamInfo(flac, 80, 20, 48000)},
        {"FLAC header of 22.05 kHz", withStreamInfo(flac, 80, 20, 22050)},
        {"FLAC header of at most 1,024 samples a frame", withStreamInfo(flac, 16, 16, 1024)},
        {"FLAC header of at least 8,192 samples a frame", withStreamInfo(flac, 0, 16, 8192)},
        {"FLAC header of 2 s", withStreamInfo(flac, 108, 36, 88200)},
        {"FLAC header of 0.5 s", withStreamInfo(flac, 108, 36, 22050)},
        {"Ogg chain of stereo, then mono", AudioFileBytes::oggChain({stereo, mono})},
        {"Ogg chain of 44.1 kHz, then 48 kHz", AudioFileBytes::oggChain({stereo, at48k})},
        {"Ogg chain of stereo, stereo, then mono", AudioFileBytes::oggChain({stereo, stereo, mono})},
    };
    for (const auto& c : cases)
    {
        EXPECT_TRUE(AudioFiles::open(std::make_unique<juce::MemoryInputStream>(c.bytes, false)) == nullptr)
            << c.name;
        // As a file of its kind, as a drop or a show's audio event opens it.
        juce::TemporaryFile temp(juce::String(c.name).startsWith("FLAC") ? ".flac" : ".ogg");
        ASSERT_TRUE(temp.getFile().replaceWithData(c.bytes.getData(), c.bytes.getSize()));
        EXPECT_FALSE(AudioFiles::read(temp.getFile())) << c.name;
    }
}

// An audio file named by a show or a drop is opened only when it is a regular file,
// behind a link or not: a fifo would hold the caller until something wrote to it, a
// device would feed it without end. One second of 44.1 kHz silence opens as 44,100
// frames, from the file or through a link to it.
TEST(AudioFiles, OnlyARegularFileIsOpened)
{
    const TempFolder folder("ombra-audio");
    const auto wav = folder.getFile().getChildFile("silence.wav");
    const auto bytes = silence(false, 16);
    ASSERT_TRUE(wav.replaceWithData(bytes.getData(), bytes.getSize()));
    enum class Kind
    {
        file,
        linkToFile,
        fifo,
        linkToDevice
    };
    struct Case
    {
        const char* what;
        Kind kind;
        juce::int64 frames; // -1: refused
    };
    const Case cases[] = {
        {"a regular file", Kind::file, 44100},
        {"a link to a regular file", Kind::linkToFile, 44100},
        {"a fifo", Kind::fifo, -1},
        {"a link to /dev/zero", Kind::linkToDevice, -1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto named = folder.getFile().getChildFile("named.wav");
        std::unique_ptr<FifoWatch> watch;
        if (c.kind == Kind::file)
            named = wav;
        else if (c.kind == Kind::linkToFile)
            ASSERT_TRUE(wav.createSymbolicLink(named, true));
        else if (c.kind == Kind::linkToDevice)
            ASSERT_TRUE(juce::File("/dev/zero").createSymbolicLink(named, true));
        else
        {
            watch = std::make_unique<FifoWatch>(named);
            ASSERT_TRUE(watch->made);
        }
        const auto reader = AudioFiles::open(named);
        EXPECT_EQ(reader == nullptr ? -1 : reader->lengthInSamples, c.frames);
        EXPECT_EQ(AudioFiles::read(named).has_value(), c.frames != -1);
        if (watch != nullptr)
            EXPECT_FALSE(watch->openedForReading) << "the fifo was opened";
        watch.reset();
        if (named != wav)
            named.deleteFile();
    }
}
