#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <vector>

// WAV and AIFF files built byte by byte, with the metadata chunks a test gives them:
// well-formed ones and the hostile files the readers have met.
namespace AudioFileBytes
{
// A RIFF chunk: id, little-endian size (the body's, unless declared), body, pad byte.
inline juce::MemoryBlock chunk(const char* id, const juce::MemoryBlock& body, juce::int64 declaredSize = -1)
{
    juce::MemoryOutputStream out;
    out.write(id, 4);
    out.writeInt((int)(juce::uint32)(declaredSize < 0 ? (juce::int64)body.getSize() : declaredSize));
    out << body;
    if (body.getSize() % 2 == 1)
        out.writeByte(0);
    return out.getMemoryBlock();
}

// An AIFF chunk: the same with a big-endian size.
inline juce::MemoryBlock aiffChunk(const char* id, const juce::MemoryBlock& body,
                                   juce::int64 declaredSize = -1)
{
    juce::MemoryOutputStream out;
    out.write(id, 4);
    out.writeIntBigEndian((int)(juce::uint32)(declaredSize < 0 ? (juce::int64)body.getSize() : declaredSize));
    out << body;
    if (body.getSize() % 2 == 1)
        out.writeByte(0);
    return out.getMemoryBlock();
}

inline juce::MemoryBlock text(const char* bytes)
{
    return juce::MemoryBlock(bytes, std::strlen(bytes));
}

// `frames` of 44.1 kHz mono 16-bit silence as a WAV ("fmt ", "data"), then `chunks`.
inline juce::MemoryBlock wav(std::initializer_list<juce::MemoryBlock> chunks, int frames = 4410)
{
    juce::MemoryOutputStream format;
    format.writeShort(1);
    format.writeShort(1);
    format.writeInt(44100);
    format.writeInt(88200);
    format.writeShort(2);
    format.writeShort(16);
    juce::MemoryOutputStream body;
    body.write("WAVE", 4);
    body << chunk("fmt ", format.getMemoryBlock())
         << chunk("data", juce::MemoryBlock((size_t)frames * 2, true));
    for (const auto& c : chunks)
        body << c;
    return chunk("RIFF", body.getMemoryBlock());
}

// The same as an AIFF ("COMM", "SSND"), then `chunks`.
inline juce::MemoryBlock aiff(std::initializer_list<juce::MemoryBlock> chunks, int frames = 4410)
{
    juce::MemoryOutputStream format;
    format.writeShortBigEndian(1);
    format.writeIntBigEndian(frames);
    format.writeShortBigEndian(16);
    const unsigned char rate[10] = {0x40, 0x0e, 0xac, 0x44, 0, 0, 0, 0, 0, 0}; // 44100 as 80-bit float
    format.write(rate, sizeof(rate));
    juce::MemoryOutputStream sound;
    sound.writeIntBigEndian(0);
    sound.writeIntBigEndian(0);
    sound.writeRepeatedByte(0, (size_t)frames * 2);
    juce::MemoryOutputStream body;
    body.write("AIFF", 4);
    body << aiffChunk("COMM", format.getMemoryBlock()) << aiffChunk("SSND", sound.getMemoryBlock());
    for (const auto& c : chunks)
        body << c;
    juce::MemoryOutputStream out;
    out.write("FORM", 4);
    out.writeIntBigEndian((int)body.getDataSize());
    out << body.getMemoryBlock();
    return out.getMemoryBlock();
}

// A "LIST" chunk of "adtl" entries: a cue label ("labl") of cue `n` for each of
// `labels`, then `regions` region texts ("ltxt": 20 bytes of fields, no text).
inline juce::MemoryBlock cueTexts(std::initializer_list<const char*> labels, int regions = 0, int repeat = 1)
{
    juce::MemoryOutputStream out;
    out.write("adtl", 4);
    int cue = 0;
    for (int r = 0; r < repeat; ++r)
        for (const char* label : labels)
        {
            const auto length = std::strlen(label) + 1;
            out.write("labl", 4);
            out.writeInt((int)(4 + length));
            out.writeInt(++cue);
            out.write(label, length);
            if (length % 2 == 1)
                out.writeByte(0);
        }
    for (int i = 0; i < regions; ++i)
    {
        out.write("ltxt", 4);
        out.writeInt(20);
        out.writeInt(i + 1);
        out.writeInt(4410);
        out.write("rgn ", 4);
        out.writeRepeatedByte(0, 8);
    }
    return chunk("LIST", out.getMemoryBlock());
}

// A cue chunk ("cue ") of `points` cue points of 24 bytes.
inline juce::MemoryBlock cuePoints(int points)
{
    juce::MemoryOutputStream out;
    out.writeInt(points);
    for (int i = 0; i < points; ++i)
        for (const int value : {i + 1, i, 0x61746164 /* "data" */, 0, 0, i})
            out.writeInt(value);
    return chunk("cue ", out.getMemoryBlock());
}

// AIFF markers ("MARK"): a count, then per marker an id, a position and a name of a
// length byte, padded to an even size. `claimed` is the count written.
inline juce::MemoryBlock markers(std::initializer_list<const char*> names, int claimed = -1)
{
    juce::MemoryOutputStream out;
    out.writeShortBigEndian((short)(claimed < 0 ? (int)names.size() : claimed));
    int id = 0;
    for (const char* name : names)
    {
        const auto length = std::strlen(name);
        out.writeShortBigEndian((short)++id);
        out.writeIntBigEndian(100 * id);
        out.writeByte((char)length);
        out.write(name, length);
        if (length % 2 == 0)
            out.writeByte(0);
    }
    return aiffChunk("MARK", out.getMemoryBlock());
}

// AIFF comments ("COMT"): a count, then per comment a time, a marker id and a text
// of a 16-bit length, padded to an even size.
inline juce::MemoryBlock comments(std::initializer_list<const char*> texts, int claimed = -1)
{
    juce::MemoryOutputStream out;
    out.writeShortBigEndian((short)(claimed < 0 ? (int)texts.size() : claimed));
    for (const char* t : texts)
    {
        const auto length = std::strlen(t);
        out.writeIntBigEndian(0);
        out.writeShortBigEndian(0);
        out.writeShortBigEndian((short)length);
        out.write(t, length);
        if (length % 2 == 1)
            out.writeByte(0);
    }
    return aiffChunk("COMT", out.getMemoryBlock());
}

// A playable WAV of 1,830 bytes whose 14-byte "iXML" text is not UTF-8.
inline juce::MemoryBlock xmlNotUtf8()
{
    return wav({chunk("iXML", text("<BWFXML><A>\xBC\x8B\xF4"))}, 882);
}

// A 264-byte AIFF of 100 frames with `chunks` marker chunks claiming 65,535 markers
// each in 2 bytes.
inline juce::MemoryBlock markersClaimingMore(int chunks)
{
    juce::MemoryOutputStream extra;
    for (int i = 0; i < chunks; ++i)
        extra << markers({}, 0xFFFF);
    return aiff({extra.getMemoryBlock()}, 100);
}

// `seconds` of a 440 Hz tone, with a little noise, in 16-bit samples (at 44.1 kHz
// in stereo unless told), written by JUCE's writer of `format` (FLAC, Ogg Vorbis).
inline juce::MemoryBlock encoded(juce::AudioFormat&& format, double seconds, int channels = 2,
                                 double rate = 44100.0)
{
    juce::MemoryBlock bytes;
    {
        auto* out = new juce::MemoryOutputStream(bytes, false);
        std::unique_ptr<juce::AudioFormatWriter> writer(
            format.createWriterFor(out, rate, (unsigned)channels, 16, {}, 0));
        if (writer == nullptr)
        {
            delete out;
            return {};
        }
        const int frames = (int)(seconds * rate);
        juce::AudioBuffer<float> buffer(channels, frames);
        juce::Random random(1);
        for (int i = 0; i < frames; ++i)
            for (int channel = 0; channel < channels; ++channel)
                buffer.setSample(
                    channel, i,
                    0.5f * std::sin(juce::MathConstants<float>::twoPi * 440.0f * (float)i / (float)rate) +
                        0.05f * (random.nextFloat() - 0.5f));
        writer->writeFromAudioSampleBuffer(buffer, 0, frames);
    }
    return bytes;
}

// A FLAC file's header (STREAMINFO, its first metadata block, from byte 8) with the
// field at `bit` (counted from the block's first bit, `width` bits, big-endian) set
// to `value`; the frames are left as they are.
inline juce::MemoryBlock withStreamInfo(const juce::MemoryBlock& flac, int bit, int width, juce::uint64 value)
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

// A FLAC file with `blocks` (metadata blocks of a type and a body each) after those
// it has.
inline juce::MemoryBlock withFlacBlocks(const juce::MemoryBlock& flac,
                                        std::initializer_list<std::pair<int, juce::MemoryBlock>> blocks)
{
    auto* bytes = static_cast<const unsigned char*>(flac.getData());
    size_t at = 4;
    while (at + 4 <= flac.getSize() && (bytes[at] & 0x80) == 0)
        at += 4 + (size_t)((bytes[at + 1] << 16) | (bytes[at + 2] << 8) | bytes[at + 3]);
    if (at + 4 > flac.getSize())
        return flac;
    const size_t end = at + 4 + (size_t)((bytes[at + 1] << 16) | (bytes[at + 2] << 8) | bytes[at + 3]);
    juce::MemoryOutputStream out;
    out.write(bytes, at);
    out.writeByte((char)(bytes[at] & 0x7f));
    out.write(bytes + at + 1, end - at - 1);
    size_t i = 0;
    for (const auto& [type, body] : blocks)
    {
        const bool last = ++i == blocks.size();
        out.writeByte((char)(type | (last ? 0x80 : 0)));
        out.writeByte((char)(body.getSize() >> 16));
        out.writeByte((char)(body.getSize() >> 8));
        out.writeByte((char)body.getSize());
        out << body;
    }
    out.write(bytes + end, flac.getSize() - end);
    return out.getMemoryBlock();
}

// The frames of a FLAC file: what follows its last metadata block.
inline juce::MemoryBlock flacFrames(const juce::MemoryBlock& flac)
{
    auto* bytes = static_cast<const unsigned char*>(flac.getData());
    size_t at = 4;
    for (bool last = false; !last && at + 4 <= flac.getSize();)
    {
        last = (bytes[at] & 0x80) != 0;
        at += 4 + (size_t)((bytes[at + 1] << 16) | (bytes[at + 2] << 8) | bytes[at + 3]);
    }
    return at < flac.getSize() ? juce::MemoryBlock(bytes + at, flac.getSize() - at) : juce::MemoryBlock();
}

// The sample `i` of channel `c` in the files `flacOfFrames` writes.
inline int flacSample(int c, juce::int64 i)
{
    return (int)((i * 37 + c * 5000) % 20000) - 10000;
}

// A 44.1 kHz FLAC of 16-bit samples made by hand: a STREAMINFO block declaring
// `declaredTotal` samples (-1: the frames' sum) and frames of the given sizes, each
// channel stored verbatim (`flacSample`). Frames of `variable` sizes carry their
// first sample's number, others their own number (then every frame but the last
// must be of the first one's size). `lastStart`, when set, is the number the last of
// variable frames carries.
inline juce::MemoryBlock flacOfFrames(std::initializer_list<int> sizes, int channels = 2,
                                      juce::int64 declaredTotal = -1, bool variable = true,
                                      juce::int64 lastStart = -1)
{
    const auto crc8 = [](const std::vector<juce::uint8>& b)
    {
        unsigned crc = 0;
        for (const auto byte : b)
        {
            crc ^= byte;
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc & 0x80) != 0 ? ((crc << 1) ^ 0x07) & 0xff : (crc << 1) & 0xff;
        }
        return (juce::uint8)crc;
    };
    const auto crc16 = [](const std::vector<juce::uint8>& b)
    {
        unsigned crc = 0;
        for (const auto byte : b)
        {
            crc ^= (unsigned)byte << 8;
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc & 0x8000) != 0 ? ((crc << 1) ^ 0x8005) & 0xffff : (crc << 1) & 0xffff;
        }
        return crc;
    };
    juce::int64 total = 0;
    int least = 65535, most = 0;
    for (const int n : sizes)
    {
        total += n;
        least = std::min(least, n);
        most = std::max(most, n);
    }
    juce::MemoryOutputStream out;
    out.write("fLaC", 4);
    const juce::uint8 block[] = {0x80, 0, 0, 34};
    out.write(block, 4);
    std::vector<juce::uint8> info(34, 0);
    const auto put = [&info](int bit, int width, juce::uint64 value)
    {
        for (int i = 0; i < width; ++i)
            if (((value >> (width - 1 - i)) & 1) != 0)
                info[(size_t)((bit + i) / 8)] |= (juce::uint8)(0x80 >> ((bit + i) % 8));
    };
    // Frames of one size: the header gives that size as both least and most.
    put(0, 16, (juce::uint64)(variable ? std::max(16, least) : *sizes.begin()));
    put(16, 16, (juce::uint64)(variable ? most : *sizes.begin()));
    put(80, 20, 44100);
    put(100, 3, (juce::uint64)(channels - 1));
    put(103, 5, 15);
    put(108, 36, (juce::uint64)(declaredTotal < 0 ? total : declaredTotal));
    out.write(info.data(), info.size());
    juce::int64 first = 0;
    juce::uint64 number = 0;
    for (const int n : sizes)
    {
        std::vector<juce::uint8> frame = {0xff, (juce::uint8)(variable ? 0xf9 : 0xf8), 0x79,
                                          (juce::uint8)(((channels - 1) << 4) | (4 << 1))};
        // The number, UTF-8 coded: 7, 11, 16, 21, 26, 31 or 36 bits in 1 to 7 bytes.
        const bool last = first + n == total;
        const auto coded = variable ? (juce::uint64)(last && lastStart >= 0 ? lastStart : first) : number;
        if (coded < 0x80)
            frame.push_back((juce::uint8)coded);
        else
        {
            int more = 1;
            while (more < 6 && coded >= (juce::uint64)1 << (6 * more + 6 - more))
                ++more;
            frame.push_back((juce::uint8)((0xff00 >> (more + 1)) | (coded >> (6 * more))));
            for (int k = more - 1; k >= 0; --k)
                frame.push_back((juce::uint8)(0x80 | ((coded >> (6 * k)) & 0x3f)));
        }
        frame.push_back((juce::uint8)((n - 1) >> 8));
        frame.push_back((juce::uint8)(n - 1));
        frame.push_back(crc8(frame));
        for (int c = 0; c < channels; ++c)
        {
            frame.push_back(0x02); // verbatim
            for (int i = 0; i < n; ++i)
            {
                const auto v = (juce::uint16)flacSample(c, first + i);
                frame.push_back((juce::uint8)(v >> 8));
                frame.push_back((juce::uint8)v);
            }
        }
        const auto sum = crc16(frame);
        frame.push_back((juce::uint8)(sum >> 8));
        frame.push_back((juce::uint8)sum);
        out.write(frame.data(), frame.size());
        first += n;
        ++number;
    }
    return out.getMemoryBlock();
}

// Where each frame of `flacOfFrames(sizes, channels)` begins in the file.
inline std::vector<size_t> flacFrameOffsets(const juce::MemoryBlock& flac)
{
    std::vector<size_t> offsets;
    const auto* b = static_cast<const juce::uint8*>(flac.getData());
    size_t at = 42;
    while (at + 4 < flac.getSize())
    {
        offsets.push_back(at);
        // Header, then per channel a subframe byte and 2 bytes a sample, then CRC-16.
        size_t header = 4;
        while ((b[at + header] & 0xc0) == 0x80 || header == 4)
            ++header;
        const int n = ((b[at + header] << 8) | b[at + header + 1]) + 1;
        const int channels = (b[at + 3] >> 4) + 1;
        at += header + 3 + (size_t)channels * (1 + 2 * (size_t)n) + 2;
    }
    return offsets;
}

// An Ogg page's checksum, as libogg makes it (the page's own checksum field zero).
inline juce::uint32 oggPageCrc(const unsigned char* data, size_t size)
{
    juce::uint32 value = 0;
    for (size_t i = 0; i < size; ++i)
    {
        value ^= (juce::uint32)data[i] << 24;
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 0x80000000u) != 0 ? (value << 1) ^ 0x04c11db7u : value << 1;
    }
    return value;
}

// Ogg streams one after another, each a stream of its own (a serial number of its
// own in every page, and the page checksums made again).
inline juce::MemoryBlock oggChain(const std::vector<juce::MemoryBlock>& streams)
{
    juce::MemoryOutputStream out;
    for (size_t link = 0; link < streams.size(); ++link)
    {
        juce::MemoryBlock copy(streams[link]);
        auto* bytes = static_cast<unsigned char*>(copy.getData());
        for (size_t at = 0; at + 27 <= copy.getSize() && std::memcmp(bytes + at, "OggS", 4) == 0;)
        {
            const int segments = bytes[at + 26];
            size_t size = 27 + (size_t)segments;
            for (int s = 0; s < segments; ++s)
                size += bytes[at + 27 + s];
            if (at + size > copy.getSize())
                break;
            const auto serial = (juce::uint32)(0x51000000 + link);
            for (int k = 0; k < 4; ++k)
                bytes[at + 14 + (size_t)k] = (unsigned char)(serial >> (8 * k));
            std::memset(bytes + at + 22, 0, 4);
            const auto sum = oggPageCrc(bytes + at, size);
            for (int k = 0; k < 4; ++k)
                bytes[at + 22 + (size_t)k] = (unsigned char)(sum >> (8 * k));
            at += size;
        }
        out << copy;
    }
    return out.getMemoryBlock();
}

// Where each Ogg page of a file begins, for as long as pages follow one another.
inline std::vector<size_t> oggPageOffsets(const juce::MemoryBlock& ogg)
{
    std::vector<size_t> offsets;
    const auto* bytes = static_cast<const unsigned char*>(ogg.getData());
    for (size_t at = 0; at + 27 <= ogg.getSize() && std::memcmp(bytes + at, "OggS", 4) == 0;)
    {
        size_t size = 27 + (size_t)bytes[at + 26];
        if (at + size > ogg.getSize())
            break;
        for (int s = 0; s < bytes[at + 26]; ++s)
            size += bytes[at + 27 + s];
        if (at + size > ogg.getSize())
            break;
        offsets.push_back(at);
        at += size;
    }
    return offsets;
}

// The bytes with `count` copies of `byte` put in at `at`.
inline juce::MemoryBlock withBytesAt(const juce::MemoryBlock& bytes, size_t at, size_t count, char byte)
{
    juce::MemoryOutputStream out;
    out.write(bytes.getData(), at);
    out.writeRepeatedByte(byte, count);
    out.write(static_cast<const char*>(bytes.getData()) + at, bytes.getSize() - at);
    return out.getMemoryBlock();
}

// `links` copies of an Ogg stream one after another.
inline juce::MemoryBlock oggChain(const juce::MemoryBlock& ogg, int links)
{
    return oggChain(std::vector<juce::MemoryBlock>((size_t)links, ogg));
}
} // namespace AudioFileBytes
