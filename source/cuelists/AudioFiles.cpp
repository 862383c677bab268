#include "cuelists/AudioFiles.h"

#include "base/RegularFile.h"
#include "cuelists/SharedAudio.h"

#include <cmath>
#include <cstring>

namespace AudioFiles
{
namespace
{
// Large enough for any real recording; only devices and fifos must be kept out.
constexpr juce::int64 maxFileBytes = (juce::int64)64 * 1024 * 1024 * 1024;

bool isUncompressed(const juce::AudioFormatReader& reader)
{
    return reader.getFormatName() == juce::WavAudioFormat().getFormatName() ||
           reader.getFormatName() == juce::AiffAudioFormat().getFormatName();
}

// JUCE reads a cue label or note ("labl", "note": a 4-byte cue id, then text) and a
// region text ("ltxt": 20 bytes of fields, then text) with a text length of the
// entry's declared length less that fixed part. A shorter entry gives a negative
// length, which JUCE reads as "to the end of the file", and then it seeks back: a
// whole-file read for every 8 bytes of such entries, minutes for a few megabytes.
// Entries are walked as JUCE walks them (its 32-bit sum of a length and its pad
// byte included); each of these must hold its fixed part and end inside its list.
bool adtlEntriesFit(juce::InputStream& in, juce::int64 listEnd, juce::int64 walkEnd)
{
    while (in.getPosition() < walkEnd)
    {
        char id[4];
        if (in.read(id, 4) != 4)
            break;
        const auto length = (juce::uint32)in.readInt();
        const auto body = in.getPosition();
        const auto is = [&](const char* name) { return std::memcmp(id, name, 4) == 0; };
        const juce::int64 fixedPart = is("labl") || is("note") ? 4 : is("ltxt") ? 20 : -1;
        if (fixedPart >= 0 && (length < fixedPart || body + length > listEnd))
            return false;
        if (!in.setPosition(body + (juce::uint32)(length + (length & 1))))
            break;
    }
    return true;
}

// JUCE's WAV reader walks every chunk and computes with each "fmt " chunk it meets:
// it names one speaker per declared channel (past the end of its speaker list for a
// few hundred) and, for samples over 64 bits, divides by the declared rate. Its
// metadata chunks it reads into memory of their declared size and walks entry by
// entry up to that size: a few bytes declaring 2 GB of sampler loops kept it busy
// for minutes, and a list running past the end of the file never let it go. The
// chunks are walked here the way JUCE walks them, and a file with any such chunk
// outside the bounds is refused before JUCE reads it.
bool declaresUnreadableWavChunks(juce::InputStream& in)
{
    const auto start = in.getPosition();
    const auto restore = [&](bool result)
    {
        in.setPosition(start);
        return result;
    };
    char riff[4], wave[4];
    if (in.read(riff, 4) != 4 || (std::memcmp(riff, "RIFF", 4) != 0 && std::memcmp(riff, "RF64", 4) != 0))
        return restore(false);
    const bool rf64 = std::memcmp(riff, "RF64", 4) == 0;
    in.readInt();
    if (in.read(wave, 4) != 4 || std::memcmp(wave, "WAVE", 4) != 0)
        return restore(false);
    // An RF64 file's data chunk ends where its leading "ds64" chunk says, not where
    // its own 32-bit size does.
    juce::int64 rf64DataLength = 0;
    const auto total = in.getTotalLength();
    for (bool first = true; !in.isExhausted(); first = false)
    {
        char id[4];
        if (in.read(id, 4) != 4)
            break;
        const auto size = (juce::int64)(juce::uint32)in.readInt();
        const auto body = in.getPosition();
        auto chunkEnd = body + size + (size & 1);
        const auto is = [&](const char* name) { return std::memcmp(id, name, 4) == 0; };
        if (is("fmt "))
        {
            in.readShort();
            const int channels = (juce::uint16)in.readShort();
            const int rate = in.readInt();
            if (channels > maxChannels || rate < (int)minSampleRate || rate > (int)maxSampleRate)
                return restore(true);
        }
        else if (rf64 && first && is("ds64") && size >= 28)
        {
            in.readInt64();
            rf64DataLength = in.readInt64();
            if (rf64DataLength > maxFileBytes)
                return restore(true);
        }
        else if (rf64 && is("data") && rf64DataLength > 0)
        {
            chunkEnd = body + rf64DataLength + (rf64DataLength & 1);
        }
        else if (is("bext") || is("smpl") || is("inst") || is("INST") || is("cue ") || is("axml") ||
                 is("iXML") || is("LIST") || is("acid") || is("Trkn"))
        {
            if (total >= 0 && body + size > total)
                return restore(true);
            char listType[4];
            if (is("LIST") && size >= 4 && in.read(listType, 4) == 4 &&
                std::memcmp(listType, "adtl", 4) == 0 && !adtlEntriesFit(in, body + size, chunkEnd))
                return restore(true);
            // A sampler chunk: 36 bytes of fields, the loop count at 28, then 24
            // bytes per loop.
            if (is("smpl") && size >= 32)
            {
                in.skipNextBytes(28);
                const auto loops = (juce::int64)(juce::uint32)in.readInt();
                if (loops > 0 && 36 + 24 * loops > size)
                    return restore(true);
            }
        }
        else if (size == 0 && !is("data"))
        {
            break; // JUCE stops at an empty chunk it does not know
        }
        if (!in.setPosition(chunkEnd))
            break;
    }
    return restore(false);
}

std::unique_ptr<juce::AudioFormatReader> accepted(juce::AudioFormatReader* created, juce::int64 streamBytes)
{
    std::unique_ptr<juce::AudioFormatReader> reader(created);
    if (reader == nullptr || !bound(*reader, streamBytes))
        return nullptr;
    return reader;
}
} // namespace

std::optional<Facts> bound(juce::AudioFormatReader& reader, juce::int64 streamBytes)
{
    const double rate = reader.sampleRate;
    if (!std::isfinite(rate) || rate < minSampleRate || rate > maxSampleRate)
        return std::nullopt;
    if (reader.numChannels < 1 || reader.numChannels > (unsigned)maxChannels || reader.lengthInSamples < 0)
        return std::nullopt;
    if (isUncompressed(reader))
    {
        // JUCE decodes these sample sizes only; with a frame under a byte its WAV and
        // AIFF readers divide by zero.
        if (reader.bitsPerSample != 8 && reader.bitsPerSample != 16 && reader.bitsPerSample != 24 &&
            reader.bitsPerSample != 32)
            return std::nullopt;
        const auto bytesPerFrame = juce::jmax((juce::int64)1, (juce::int64)reader.numChannels *
                                                                  (juce::int64)reader.bitsPerSample / 8);
        reader.lengthInSamples =
            juce::jmin(reader.lengthInSamples, juce::jmax((juce::int64)0, streamBytes) / bytesPerFrame);
    }
    Facts facts;
    facts.sampleRate = rate;
    facts.samples = reader.lengthInSamples;
    facts.channels = (int)reader.numChannels;
    const juce::int64 lengthMs = facts.samples * 1000 / (juce::int64)(int)rate;
    if (lengthMs > maxLengthMs || facts.samples * facts.channels > maxChannelSamples)
        return std::nullopt;
    facts.lengthMs = (int)lengthMs;
    return facts;
}

std::unique_ptr<juce::AudioFormatReader> open(const juce::File& file)
{
    if (!RegularFile::isReadable(file, maxFileBytes))
        return nullptr;
    auto& formats = SharedAudio::formats();
    for (int i = 0; i < formats.getNumKnownFormats(); ++i)
    {
        auto* format = formats.getKnownFormat(i);
        if (!format->canHandleFile(file))
            continue;
        auto in = file.createInputStream();
        if (in == nullptr)
            return nullptr;
        const auto bytes = in->getTotalLength();
        if (declaresUnreadableWavChunks(*in))
            return nullptr;
        if (auto reader = accepted(format->createReaderFor(in.release(), true), bytes))
            return reader;
    }
    return nullptr;
}

std::unique_ptr<juce::AudioFormatReader> open(std::unique_ptr<juce::InputStream> in)
{
    if (in == nullptr)
        return nullptr;
    const auto bytes = in->getTotalLength();
    if (declaresUnreadableWavChunks(*in))
        return nullptr;
    return accepted(SharedAudio::formats().createReaderFor(std::move(in)), bytes);
}

std::optional<Facts> read(const juce::File& file)
{
    const auto reader = open(file);
    if (reader == nullptr)
        return std::nullopt;
    return bound(*reader, file.getSize());
}

bool isThumbnailCacheFor(juce::InputStream& in, const Facts& facts, int samplesPerThumbSample)
{
    // "jatm", samples per thumbnail sample, total samples, samples finished,
    // thumbnail samples, channels, rate, 16 reserved bytes; then two bytes per
    // channel and thumbnail sample. All little-endian.
    constexpr int headerBytes = 4 + 4 + 8 + 8 + 4 + 4 + 4 + 16;
    const auto start = in.getPosition();
    char magic[4];
    if (in.read(magic, 4) != 4 || std::memcmp(magic, "jatm", 4) != 0)
        return false;
    const int perThumbSample = in.readInt();
    const auto total = in.readInt64();
    const auto finished = in.readInt64();
    const int thumbSamples = in.readInt();
    const int channels = in.readInt();
    in.setPosition(start);
    if (samplesPerThumbSample <= 0 || perThumbSample != samplesPerThumbSample || total != facts.samples ||
        finished < 0 || finished > total || channels != facts.channels || thumbSamples < 0 ||
        thumbSamples > 2 + total / samplesPerThumbSample)
        return false;
    const auto remaining = in.getTotalLength() - start;
    return remaining >= headerBytes + (juce::int64)thumbSamples * channels * 2;
}
} // namespace AudioFiles
