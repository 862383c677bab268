#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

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

// Ogg streams one after another, each a stream of its own (a serial number of its
// own in every page, and the page checksums made again).
inline juce::MemoryBlock oggChain(const std::vector<juce::MemoryBlock>& streams)
{
    const auto crc = [](const unsigned char* data, size_t size)
    {
        juce::uint32 value = 0;
        for (size_t i = 0; i < size; ++i)
        {
            value ^= (juce::uint32)data[i] << 24;
            for (int bit = 0; bit < 8; ++bit)
                value = (value & 0x80000000u) != 0 ? (value << 1) ^ 0x04c11db7u : value << 1;
        }
        return value;
    };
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
            const auto sum = crc(bytes + at, size);
            for (int k = 0; k < 4; ++k)
                bytes[at + 22 + (size_t)k] = (unsigned char)(sum >> (8 * k));
            at += size;
        }
        out << copy;
    }
    return out.getMemoryBlock();
}

// `links` copies of an Ogg stream one after another.
inline juce::MemoryBlock oggChain(const juce::MemoryBlock& ogg, int links)
{
    return oggChain(std::vector<juce::MemoryBlock>((size_t)links, ogg));
}
} // namespace AudioFileBytes
