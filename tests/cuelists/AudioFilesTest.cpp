#include "cuelists/AudioFiles.h"

#include "base/TermMsg.h"
#include "cuelists/AudioFileBytes.h"
#include "cuelists/OggStreamCheck.h"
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
        // Its length is found from its last frame.
        {"FLAC whose header leaves the length unknown", AudioFileBytes::withStreamInfo(flac, 108, 36, 0),
         44100},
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
// pointers that were never set. A FLAC header that disagrees with the first frame
// (or an Ogg chain whose later stream disagrees with the first) is refused; the
// frames of 1 s of stereo written by JUCE are 4,096 samples each, the last 3,140.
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
        {"FLAC header of 1 channel", AudioFileBytes::withStreamInfo(flac, 100, 3, 0)},
        {"FLAC header of 3 channels", AudioFileBytes::withStreamInfo(flac, 100, 3, 2)},
        {"FLAC header of 6 channels", AudioFileBytes::withStreamInfo(flac, 100, 3, 5)},
        {"FLAC header of 8 channels", AudioFileBytes::withStreamInfo(flac, 100, 3, 7)},
        {"FLAC header of 8-bit samples", AudioFileBytes::withStreamInfo(flac, 103, 5, 7)},
        {"FLAC header of 24-bit samples", AudioFileBytes::withStreamInfo(flac, 103, 5, 23)},
        {"FLAC header of 48 kHz", AudioFileBytes::withStreamInfo(flac, 80, 20, 48000)},
        {"FLAC header of 22.05 kHz", AudioFileBytes::withStreamInfo(flac, 80, 20, 22050)},
        {"FLAC header of at most 1,024 samples a frame", AudioFileBytes::withStreamInfo(flac, 16, 16, 1024)},
        {"FLAC header of at least 8,192 samples a frame", AudioFileBytes::withStreamInfo(flac, 0, 16, 8192)},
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

namespace
{
// The samples a reader gives for the whole of its length, read as the player
// reads: blocks of 1,000 in order.
juce::AudioBuffer<float> readInOrder(juce::AudioFormatReader& reader)
{
    juce::AudioBuffer<float> all((int)reader.numChannels, (int)reader.lengthInSamples);
    for (int at = 0; at < all.getNumSamples(); at += 1000)
        reader.read(&all, at, juce::jmin(1000, all.getNumSamples() - at), at, true, true);
    return all;
}

// The first sample from which `samples` differ from `expected` (their length when
// none does), and whether every sample from there on is silent.
std::pair<int, bool> agreeUntil(const juce::AudioBuffer<float>& samples,
                                const juce::AudioBuffer<float>& expected)
{
    int from = samples.getNumSamples();
    for (int c = 0; c < samples.getNumChannels(); ++c)
        for (int i = 0; i < juce::jmin(from, expected.getNumSamples()); ++i)
            if (samples.getSample(c, i) != expected.getSample(c, i))
                from = i;
    if (from > expected.getNumSamples())
        from = expected.getNumSamples();
    bool silent = true;
    for (int c = 0; c < samples.getNumChannels(); ++c)
        silent = silent && (from == samples.getNumSamples() ||
                            samples.getMagnitude(c, from, samples.getNumSamples() - from) == 0.0f);
    return {from, silent};
}
} // namespace

// A FLAC file is opened by its header and first frame; every later frame is checked
// as it is read. Frames that do not belong to the header (another file's, after the
// header was made to promise 2 s) read as silence, with one console line; the
// samples before them are the file's own, as JUCE's FLAC reader decodes the file, also
// when the other frames are the last ones the file's tail holds. A header promising
// more samples than the frames hold is as long as the frames; one promising fewer, as
// many as it promises.
TEST(AudioFiles, FlacFramesAreCheckedAsTheyAreRead)
{
    using AudioFileBytes::encoded;
    const auto stereo = encoded(juce::FlacAudioFormat(), 1.0);
    const auto twoSeconds = AudioFileBytes::withStreamInfo(stereo, 108, 36, 88200);
    const auto concat = [](const juce::MemoryBlock& a, const juce::MemoryBlock& b)
    {
        juce::MemoryBlock both(a);
        both.append(b.getData(), b.getSize());
        return both;
    };
    ASSERT_GT(stereo.getSize(), 0u);

    juce::AudioBuffer<float> expected;
    {
        std::unique_ptr<juce::AudioFormatReader> juceReader(
            juce::FlacAudioFormat().createReaderFor(new juce::MemoryInputStream(stereo, true), true));
        ASSERT_NE(juceReader, nullptr);
        expected.setSize(2, 44100);
        juceReader->read(&expected, 0, 44100, 0, true, true);
    }
    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
        juce::int64 length;
        int agreeingSamples;
        const char* console; // nullptr: nothing said
    };
    const Case cases[] = {
        {"1 s of stereo", stereo, 44100, 44100, nullptr},
        {"header of 2 s over 1 s of frames", twoSeconds, 44100, 44100, nullptr},
        {"header of 0.5 s over 1 s of frames", AudioFileBytes::withStreamInfo(stereo, 108, 36, 22050), 22050,
         22050, nullptr},
        {"mono frames after 1 s of stereo",
         concat(twoSeconds, AudioFileBytes::flacFrames(encoded(juce::FlacAudioFormat(), 1.0, 1))), 88200,
         44100, "has a damaged frame at 1.00 s"},
        {"two mono frames ending 1 s of stereo",
         concat(twoSeconds, AudioFileBytes::flacFrames(encoded(juce::FlacAudioFormat(), 0.1, 1))), 88200,
         44100, "has a damaged frame at 1.00 s"},
        {"48 kHz frames after 1 s of 44.1 kHz",
         concat(twoSeconds, AudioFileBytes::flacFrames(encoded(juce::FlacAudioFormat(), 1.0, 2, 48000.0))),
         88200, 44100, "has a damaged frame at 1.00 s"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        takePendingConsoleText();
        auto reader = AudioFiles::open(std::make_unique<juce::MemoryInputStream>(c.bytes, false));
        ASSERT_NE(reader, nullptr);
        EXPECT_EQ(reader->lengthInSamples, c.length);
        EXPECT_EQ(reader->numChannels, 2u);
        EXPECT_EQ(reader->sampleRate, 44100.0);
        const auto [from, silent] = agreeUntil(readInOrder(*reader), expected);
        EXPECT_EQ(from, c.agreeingSamples);
        EXPECT_TRUE(silent);
        const auto console = takePendingConsoleText();
        if (c.console == nullptr)
            EXPECT_TRUE(console.isEmpty()) << console;
        else
            EXPECT_TRUE(console.contains(c.console)) << console;
    }
}

namespace
{
// Whether `reader` gives, from `start` for `length` samples, the samples of
// `flacOfFrames` but for silence in [silentFrom, silentTo); the first sample that
// differs, or -1.
juce::int64 firstWrongSample(juce::AudioFormatReader& reader, juce::int64 start, int length,
                             juce::int64 silentFrom = 0, juce::int64 silentTo = 0)
{
    juce::AudioBuffer<float> got((int)reader.numChannels, length);
    reader.read(&got, 0, length, start, true, true);
    for (int i = 0; i < length; ++i)
        for (int c = 0; c < (int)reader.numChannels; ++c)
        {
            const auto at = start + i;
            const bool silent = (at >= silentFrom && at < silentTo) || at >= reader.lengthInSamples;
            const float want = silent ? 0.0f : (float)AudioFileBytes::flacSample(c, at) / 32768.0f;
            if (got.getSample(c, i) != want)
                return at;
        }
    return -1;
}
} // namespace

// A FLAC written to a pipe leaves its header's length at 0 ("not known"). The
// length is then that of the last frame's first sample plus its size, found from
// the file's end, and the file reads whole from anywhere. Frames of 4,096, 1,152,
// 4,608, 576 and 2,000 samples hold 12,432; four of 4,096 and one of 1,000, 17,384.
// The last frame (2,000 samples in 2 channels verbatim, 8,014 bytes) cut short or
// damaged still counts when the frame before it holds up to its header: it reads as
// silence from 10,432 (with the 576 before it damaged too, the file ends after that
// one, 2,318 bytes, silent from 9,856). Tags after the frames (ID3v1, APEv2 of any size) are passed
// over. Without a frame that holds up to the end or to the header of the next, or
// with a length beyond a day, the file is refused.
TEST(AudioFiles, FlacOfUnknownLengthIsMeasuredByItsLastFrame)
{
    using AudioFileBytes::flacOfFrames;
    const auto sizes = {4096, 1152, 4608, 576, 2000};
    const auto unknown = flacOfFrames(sizes, 2, 0);
    const auto append = [](juce::MemoryBlock bytes, const juce::MemoryBlock& more)
    {
        bytes.append(more.getData(), more.getSize());
        return bytes;
    };
    const auto cut = [&unknown](size_t bytes)
    { return juce::MemoryBlock(unknown.getData(), unknown.getSize() - bytes); };
    juce::MemoryBlock tag(128, true);
    std::memcpy(tag.getData(), "TAG", 3);
    // An APEv2 tag with a header, one 50 KB item (more than two of the largest frames,
    // 19.6 KB each) and its footer.
    juce::MemoryOutputStream ape;
    {
        const int value = 50000;
        const int size = 8 + 6 + value + 32; // the item and the footer
        const auto headerOrFooter = [&](bool isHeader)
        {
            ape.write("APETAGEX", 8);
            ape.writeInt(2000);
            ape.writeInt(size);
            ape.writeInt(1);
            ape.writeInt((int)(0x80000000u | (isHeader ? 0x20000000u : 0u)));
            ape.writeRepeatedByte(0, 8);
        };
        headerOrFooter(true);
        ape.writeInt(value);
        ape.writeInt(0);
        ape.write("Cover", 6);
        ape.writeRepeatedByte(0x5a, value);
        headerOrFooter(false);
    }
    auto lastDamaged = unknown;
    static_cast<char*>(lastDamaged.getData())[lastDamaged.getSize() - 100] ^= 0x10;
    const auto juceFlac = AudioFileBytes::encoded(juce::FlacAudioFormat(), 1.0);
    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
        juce::int64 length; // -1: refused
        juce::int64 silentFrom = 0, silentTo = 0;
    };
    const Case cases[] = {
        {"frames of different sizes", unknown, 12432},
        {"frames of one size, numbered", flacOfFrames({4096, 4096, 4096, 4096, 1000}, 2, 0, false), 17384},
        {"mono, one short frame", flacOfFrames({700}, 1, 0), 700},
        {"JUCE's encoding of 1 s", AudioFileBytes::withStreamInfo(juceFlac, 108, 36, 0), 44100},
        {"a tag at the end", append(unknown, tag), 12432},
        {"an APEv2 tag at the end", append(unknown, ape.getMemoryBlock()), 12432},
        {"an APEv2 tag, then ID3v1", append(append(unknown, ape.getMemoryBlock()), tag), 12432},
        // Zeros after a frame leave its checksum as it was.
        {"zeros after the frames", append(unknown, juce::MemoryBlock(300, true)), 12432},
        {"other bytes after the frames", append(unknown, AudioFileBytes::text("not a frame")), 12432},
        {"the last frame damaged", lastDamaged, 12432, 10432, 12432},
        {"the last frame cut by 1 byte", cut(1), 12432, 10432, 12432},
        {"the last frame cut by 100 bytes", cut(100), 12432, 10432, 12432},
        {"the last frame cut by 3,000 bytes", cut(3000), 12432, 10432, 12432},
        {"the last two frames damaged",
         [&]
         {
             auto both = lastDamaged;
             static_cast<char*>(both.getData())[unknown.getSize() - 8014 - 100] ^= 0x10;
             return both;
         }(),
         10432, 9856, 10432},
        {"the last frame numbered a day in", flacOfFrames(sizes, 2, 0, true, (juce::int64)24 * 3600 * 44100),
         -1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto reader = AudioFiles::open(std::make_unique<juce::MemoryInputStream>(c.bytes, false));
        ASSERT_EQ(reader == nullptr ? -1 : reader->lengthInSamples, c.length);
        if (reader == nullptr || juce::String(c.name).startsWith("JUCE"))
            continue;
        // In order, then from places inside the file and back again.
        for (juce::int64 at = 0; at < c.length; at += 1000)
            ASSERT_EQ(firstWrongSample(*reader, at, 1000, c.silentFrom, c.silentTo), -1)
                << "in order at " << at;
        for (const auto& [start, length] :
             {std::pair<juce::int64, int>{9000, 700}, {300, 5000}, {11000, 2000}})
            if (start < c.length)
                EXPECT_EQ(firstWrongSample(*reader, start, length, c.silentFrom, c.silentTo), -1)
                    << "from " << start;
    }
}

// One damaged frame is silence in its own place; every frame after it plays where
// it belongs, read in order or from anywhere, and the console says so once. Frames
// of 4,096, 1,152, 4,608, 576, 4,096 and 2,000 samples: the third spans samples
// 5,248 to 9,856. A changed sample fails the frame's checksum; a changed header,
// its CRC-8; a lost sync hides the frame.
TEST(AudioFiles, ADamagedFlacFrameIsSilenceAndTheFramesAfterItPlayOn)
{
    using AudioFileBytes::flacOfFrames;
    const auto variable = flacOfFrames({4096, 1152, 4608, 576, 4096, 2000});
    const auto fixed = flacOfFrames({4096, 4096, 4096, 4096, 1000}, 2, -1, false);
    const auto damage = [](const juce::MemoryBlock& flac, int frame, int offset)
    {
        juce::MemoryBlock copy(flac);
        const auto at = AudioFileBytes::flacFrameOffsets(flac)[(size_t)frame] + (size_t)offset;
        static_cast<char*>(copy.getData())[at] ^= 0x24;
        return copy;
    };
    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
        juce::int64 silentFrom, silentTo;
        const char* console;
    };
    const Case cases[] = {
        {"a sample of the third frame", damage(variable, 2, 30), 5248, 9856, "at 0.12 s"},
        {"the third frame's block size", damage(variable, 2, 7), 5248, 9856, "at 0.12 s"},
        {"the third frame's sync", damage(variable, 2, 0), 5248, 9856, "at 0.12 s"},
        {"a sample of the second of frames of one size", damage(fixed, 1, 500), 4096, 8192, "at 0.09 s"},
        {"a sample of the last frame", damage(fixed, 4, 40), 16384, 17384, "at 0.37 s"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        takePendingConsoleText();
        auto reader = AudioFiles::open(std::make_unique<juce::MemoryInputStream>(c.bytes, false));
        ASSERT_NE(reader, nullptr);
        for (juce::int64 at = 0; at < reader->lengthInSamples; at += 1000)
            ASSERT_EQ(firstWrongSample(*reader, at, 1000, c.silentFrom, c.silentTo), -1)
                << "in order at " << at;
        const auto console = takePendingConsoleText();
        EXPECT_EQ(console.trimEnd(), juce::String("FLAC file has a damaged frame ") + c.console +
                                         " (libFLAC cannot decode it): it plays as silence there.")
            << console;
        // A player starting late: after the damage, inside it, and back before it.
        auto late = AudioFiles::open(std::make_unique<juce::MemoryInputStream>(c.bytes, false));
        ASSERT_NE(late, nullptr);
        for (const auto& [start, length] :
             {std::pair<juce::int64, int>{c.silentTo + 10, 1500}, {c.silentFrom + 100, 5000}, {100, 9000}})
            EXPECT_EQ(firstWrongSample(*late, start, length, c.silentFrom, c.silentTo), -1)
                << "from " << start;
    }

    // JUCE's encoding of 1 s with a byte changed half way: one frame of 4,096 silent,
    // every sample after it as in the undamaged file.
    const auto flac = AudioFileBytes::encoded(juce::FlacAudioFormat(), 1.0);
    auto damaged = flac;
    static_cast<char*>(damaged.getData())[damaged.getSize() / 2] ^= 0x5a;
    juce::AudioBuffer<float> expected(2, 44100);
    {
        std::unique_ptr<juce::AudioFormatReader> juceReader(
            juce::FlacAudioFormat().createReaderFor(new juce::MemoryInputStream(flac, true), true));
        ASSERT_NE(juceReader, nullptr);
        juceReader->read(&expected, 0, 44100, 0, true, true);
    }
    auto reader = AudioFiles::open(std::make_unique<juce::MemoryInputStream>(damaged, false));
    ASSERT_NE(reader, nullptr);
    const auto got = readInOrder(*reader);
    const auto [from, silentAfter] = agreeUntil(got, expected);
    ASSERT_GT(from, 0);
    ASSERT_LT(from, 44100 - 4096);
    EXPECT_EQ(from % 4096, 0);
    for (int c = 0; c < 2; ++c)
    {
        EXPECT_EQ(got.getMagnitude(c, from, 4096), 0.0f);
        for (int i = from + 4096; i < 44100; ++i)
            ASSERT_EQ(got.getSample(c, i), expected.getSample(c, i)) << "sample " << i;
    }
}

namespace
{
// Bytes in memory that count what is read of them and how often they are searched.
struct CountingStream final : juce::MemoryInputStream
{
    explicit CountingStream(const juce::MemoryBlock& bytes) : juce::MemoryInputStream(bytes, false) {}
    int read(void* dest, int n) override
    {
        const int got = juce::MemoryInputStream::read(dest, n);
        bytesRead += juce::jmax(0, got);
        return got;
    }
    bool setPosition(juce::int64 pos) override
    {
        ++positionsSet;
        return juce::MemoryInputStream::setPosition(pos);
    }
    juce::int64 bytesRead = 0;
    int positionsSet = 0;
};
} // namespace

// The flac tool, encoding a stream from a pipe, writes a header of 536,869,888
// samples over the frames it holds. The file is as long as its frames; past
// where they end the reader gives silence without searching the file again, be
// the reads in order (the waveform) or anywhere past the end (the player starting
// late on the clock).
TEST(AudioFiles, FlacFramesEndingBeforeTheirHeaderReadAsSilenceWithoutSearching)
{
    const auto flac = AudioFileBytes::encoded(juce::FlacAudioFormat(), 1.0);
    ASSERT_GT(flac.getSize(), 0u);
    const auto lying = AudioFileBytes::withStreamInfo(flac, 108, 36, 536869888);
    juce::AudioBuffer<float> expected(2, 44100);
    {
        std::unique_ptr<juce::AudioFormatReader> juceReader(
            juce::FlacAudioFormat().createReaderFor(new juce::MemoryInputStream(flac, true), true));
        ASSERT_NE(juceReader, nullptr);
        juceReader->read(&expected, 0, 44100, 0, true, true);
    }
    struct Case
    {
        const char* name;
        juce::int64 firstRead; // then reads further on, none of which may search
    };
    const Case cases[] = {{"in order from the start", 0},
                          {"first read 20 s in", 882000},
                          {"first read 3 h in", (juce::int64)3 * 3600 * 44100},
                          {"first read inside the last frame, across the end", 43000}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto* counting = new CountingStream(lying);
        auto reader = AudioFiles::open(std::unique_ptr<juce::InputStream>(counting));
        ASSERT_NE(reader, nullptr);
        EXPECT_EQ(reader->lengthInSamples, 44100);
        juce::AudioBuffer<float> got(2, 2000);
        for (juce::int64 at = c.firstRead; at < 44100 + 4000; at += 2000)
        {
            reader->read(&got, 0, 2000, at, true, true);
            for (int i = 0; i < 2000; ++i)
                for (int ch = 0; ch < 2; ++ch)
                    ASSERT_EQ(got.getSample(ch, i),
                              at + i < 44100 ? expected.getSample(ch, (int)(at + i)) : 0.0f)
                        << "read at " << at << ", sample " << i;
        }
        reader->read(&got, 0, 2000, juce::jmax(c.firstRead, (juce::int64)44100), true, true);
        const auto bytes = counting->bytesRead;
        const auto searches = counting->positionsSet;
        const auto past = juce::jmax(c.firstRead, (juce::int64)44100);
        for (const juce::int64 at : {past, past + 2000, past + 50000, past + 3000000, (juce::int64)536867000})
        {
            reader->read(&got, 0, 2000, at, true, true);
            EXPECT_EQ(got.getMagnitude(0, 2000), 0.0f) << at;
        }
        EXPECT_EQ(counting->bytesRead, bytes);
        EXPECT_EQ(counting->positionsSet, searches);
    }
}

// The player and the waveform read a FLAC file from anywhere in it: a read that
// starts inside a frame, behind the last one or far ahead gives the file's own
// samples there.
TEST(AudioFiles, FlacIsReadFromAnyPlace)
{
    const auto flac = AudioFileBytes::encoded(juce::FlacAudioFormat(), 1.0);
    std::unique_ptr<juce::AudioFormatReader> juceReader(
        juce::FlacAudioFormat().createReaderFor(new juce::MemoryInputStream(flac, true), true));
    ASSERT_NE(juceReader, nullptr);
    juce::AudioBuffer<float> expected(2, 44100);
    juceReader->read(&expected, 0, 44100, 0, true, true);
    auto reader = AudioFiles::open(std::make_unique<juce::MemoryInputStream>(flac, false));
    ASSERT_NE(reader, nullptr);
    // (start, length): inside the first frame, across frames 7 and 8, back into
    // the first, the last frame and past the end.
    const std::pair<int, int> reads[] = {{1000, 500}, {30000, 2000}, {10, 5000}, {43000, 1100}, {44000, 300}};
    for (const auto& [start, length] : reads)
    {
        juce::AudioBuffer<float> got(2, length);
        reader->read(&got, 0, length, start, true, true);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < length; ++i)
            {
                const float want = start + i < 44100 ? expected.getSample(c, start + i) : 0.0f;
                ASSERT_EQ(got.getSample(c, i), want) << "read at " << start << ", sample " << i;
            }
    }
}

namespace
{
// An Ogg Vorbis stream with its first page's flags, or the first bytes of one of its
// header packets (found by the packet's type and "vorbis"), changed.
juce::MemoryBlock withOggByte(const juce::MemoryBlock& ogg, const char* packet, int offset, char value)
{
    juce::MemoryBlock copy(ogg);
    auto* bytes = static_cast<char*>(copy.getData());
    if (packet == nullptr)
    {
        bytes[offset] = value;
        return copy;
    }
    for (size_t at = 0; at + 7 <= copy.getSize(); ++at)
        if (std::memcmp(bytes + at, packet, 7) == 0)
        {
            bytes[at + (size_t)offset] = value;
            break;
        }
    return copy;
}
} // namespace

// libvorbisfile opens the streams of a chain after the first by bisection, and keeps
// the memory of the streams found so far when a later one fails to open: every
// stream must be a Vorbis stream whose headers libvorbis takes, and every page must
// belong to a stream begun before it. The identification header's block sizes are
// the byte at 28 (0x8b: short blocks 2^11, long 2^8, out of order); the setup
// header must begin "\x05vorbis"; a stream's first page is marked by flag 2 (byte 5).
TEST(AudioFiles, OggChainsOpenOnlyWhenEveryStreamOpens)
{
    const auto stereo = AudioFileBytes::encoded(juce::OggVorbisAudioFormat(), 0.2);
    ASSERT_GT(stereo.getSize(), 0u);
    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
        bool opens;
    };
    const Case cases[] = {
        {"two streams", AudioFileBytes::oggChain({stereo, stereo}), true},
        {"second stream's block sizes out of order",
         AudioFileBytes::oggChain({stereo, withOggByte(stereo, "\x01vorbis", 28, (char)0x8b)}), false},
        {"first stream's block sizes out of order",
         AudioFileBytes::oggChain({withOggByte(stereo, "\x01vorbis", 28, (char)0x8b), stereo}), false},
        {"second stream's setup header not Vorbis",
         AudioFileBytes::oggChain({stereo, withOggByte(stereo, "\x05vorbis", 1, 'w')}), false},
        {"third stream never begun",
         AudioFileBytes::oggChain({stereo, stereo, withOggByte(stereo, nullptr, 5, 0)}), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        juce::MemoryInputStream in(c.bytes, false);
        EXPECT_EQ(OggStreamCheck::agrees(in), c.opens);
        const auto reader = AudioFiles::open(std::make_unique<juce::MemoryInputStream>(c.bytes, false));
        EXPECT_EQ(reader != nullptr, c.opens);
        if (reader != nullptr)
            EXPECT_EQ(reader->lengthInSamples, 2 * 8820);
    }
}

// libvorbisfile opens a file whose last page belongs to its first stream as that one
// stream, reading nothing between, and passes over pages of other streams while it
// plays: such a file is checked from its first and last 64 KiB alone, however long.
// A file ending in another stream is a chain, each of whose pages is checked. A file
// that does not end with a page (padding, something appended) is refused from its
// last 64 KiB: libvorbisfile's search for the last page would take seconds behind
// megabytes of it. A few bytes after the last page cost it nothing and are taken.
TEST(AudioFiles, OneOggStreamIsCheckedFromItsEndsAlone)
{
    const auto minute = AudioFileBytes::encoded(juce::OggVorbisAudioFormat(), 60.0);
    const auto tiny = AudioFileBytes::encoded(juce::OggVorbisAudioFormat(), 0.01);
    ASSERT_GT(minute.getSize(), (size_t)400000);
    const auto chain = AudioFileBytes::oggChain({minute, tiny});
    const auto padded = [&](size_t size, char byte)
    {
        juce::MemoryBlock bytes(minute);
        bytes.ensureSize(minute.getSize() + size, false);
        std::memset(static_cast<char*>(bytes.getData()) + minute.getSize(), byte, size);
        return bytes;
    };
    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
        bool agrees, readWhole;
    };
    const Case cases[] = {
        {"a minute in one stream", minute, true, false},
        {"a minute, then a stream of 441 samples", chain, true, true},
        // Refused from its headers (its page's checksum made again), as a chain's
        // first stream is.
        {"a minute whose block sizes are out of order",
         AudioFileBytes::oggChain({withOggByte(minute, "\x01vorbis", 28, (char)0x8b)}), false, false},
        {"a minute, then 100 bytes of junk", padded(100, 'x'), true, false},
        {"a minute, then 16 MiB of zeros", padded(16 << 20, 0), false, false},
        {"a minute, then 16 MiB of junk", padded(16 << 20, 'x'), false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CountingStream in(c.bytes);
        EXPECT_EQ(OggStreamCheck::agrees(in), c.agrees);
        EXPECT_EQ(in.getPosition(), 0);
        if (c.readWhole)
            EXPECT_GE(in.bytesRead, (juce::int64)c.bytes.getSize());
        else
            EXPECT_LE(in.bytesRead, (juce::int64)3 * 65536 + 16384); // the last 64 KiB twice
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

// Where libvorbisfile's search for the links of a chain lands in bytes that are no
// page, it looks for the page before them a block (64 KiB) further back at each step,
// reading on to where it began each time: 16 MiB between two links cost it 40 s. A
// chain with more than a block of such bytes together between its pages is refused,
// reading the file no more than once, and the console names the file. Up to a block
// (a page whose checksum fails, a few bytes of junk) costs it a step and is taken.
TEST(AudioFiles, OggBytesBetweenPagesAreRefusedInOneReadWithALine)
{
    using AudioFileBytes::withBytesAt;
    const auto stereo = AudioFileBytes::encoded(juce::OggVorbisAudioFormat(), 0.2);
    const auto second = AudioFileBytes::encoded(juce::OggVorbisAudioFormat(), 1.0);
    const auto chain = AudioFileBytes::oggChain({stereo, second});
    const auto link = stereo.getSize();
    const auto pages = AudioFileBytes::oggPageOffsets(chain);
    ASSERT_GE(pages.size(), 7u); // two header pages and at least one of audio each
    auto damaged = chain;
    // A byte of audio in the last page but one, in the second link.
    static_cast<char*>(damaged.getData())[pages[pages.size() - 2] + 200] ^= 0x40;
    const TempFolder folder("ombra-audio");
    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
        bool opens;
    };
    const Case cases[] = {
        {"two links", chain, true},
        {"1 MiB of 'O' between the links", withBytesAt(chain, link, 1 << 20, 'O'), false},
        {"1 MiB of zeros between the links", withBytesAt(chain, link, 1 << 20, 0), false},
        {"64 KiB and one byte between the links", withBytesAt(chain, link, 65537, 'x'), false},
        {"64 KiB between the links", withBytesAt(chain, link, 65536, 'x'), true},
        {"one byte between the links", withBytesAt(chain, link, 1, 'x'), true},
        {"1 MiB of 'O' between two pages of the first link", withBytesAt(chain, pages[2], 1 << 20, 'O'),
         false},
        {"a page of the second link damaged", damaged, true},
        {"100 bytes after the last page", withBytesAt(chain, chain.getSize(), 100, 'O'), true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CountingStream in(c.bytes);
        EXPECT_EQ(OggStreamCheck::agrees(in), c.opens);
        EXPECT_EQ(in.getPosition(), 0);
        // The file once, its first 64 KiB and its last twice more, and the links'
        // headers (a few KiB each).
        EXPECT_LE(in.bytesRead, (juce::int64)c.bytes.getSize() + 4 * 65536);
        const auto file = folder.getFile().getChildFile("links.ogg");
        ASSERT_TRUE(file.replaceWithData(c.bytes.getData(), c.bytes.getSize()));
        takePendingConsoleText();
        const auto reader = AudioFiles::open(file);
        EXPECT_EQ(reader != nullptr, c.opens);
        const auto console = takePendingConsoleText();
        if (c.opens)
            EXPECT_TRUE(console.isEmpty()) << console;
        else
            EXPECT_TRUE(console.contains("Ogg file 'links.ogg' has more than 64 KiB that are no page between "
                                         "its pages"))
                << console;
    }
    // A refused gap is not read through: of 64 MiB, less than 1 MiB is read.
    const auto gapOf64MiB = withBytesAt(chain, link, 64 << 20, 'O');
    CountingStream in(gapOf64MiB);
    EXPECT_FALSE(OggStreamCheck::agrees(in));
    EXPECT_LT(in.bytesRead, (juce::int64)1 << 20);
}
