#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>
#include <optional>

// Every read of an audio file (a drop, a drag over a timeline, a waveform, the
// player) goes through here. A file's header is outside input: a few bytes can
// declare a rate of 1 Hz or billions of samples, so what it declares is checked
// before anyone computes with it.
namespace AudioFiles
{
// Rates an audio device plays; a header outside them is refused.
constexpr double minSampleRate = 1000.0;
constexpr double maxSampleRate = 768000.0;
constexpr int maxChannels = 64;
// A day, and at most a day of 48 kHz stereo in samples of all channels.
constexpr juce::int64 maxLengthMs = 24 * 3600 * 1000;
constexpr juce::int64 maxChannelSamples = (juce::int64)24 * 3600 * 48000 * 2;

// What an accepted file declares, held to the bounds above.
struct Facts
{
    double sampleRate = 0.0;
    juce::int64 samples = 0;
    int channels = 0;
    int lengthMs = 0; // samples * 1000 / int(rate), whole ms
};

// Checks a reader over `streamBytes` bytes: none when its rate, channels or
// length lie outside the bounds. An uncompressed file (WAV, AIFF) cannot hold more
// samples than its bytes do: a longer declared length is cut to that, in the
// reader too, so that it reads no further than the file goes.
std::optional<Facts> bound(juce::AudioFormatReader& reader, juce::int64 streamBytes);

// A reader of a regular file whose format (by its extension) and header are
// accepted; none otherwise. A file refused for what it holds is not read again (nor
// its refusal said again on the console) until it changes on disk.
std::unique_ptr<juce::AudioFormatReader> open(const juce::File& file);
// Judges every file afresh from now on, as a program starting does.
void forgetRefusals();
// A reader of bytes in any registered format whose header is accepted.
std::unique_ptr<juce::AudioFormatReader> open(std::unique_ptr<juce::InputStream> in);
// The facts of a file that open() accepts.
std::optional<Facts> read(const juce::File& file);

// Whether a stream holds a waveform cache (the thumbnail's own serialisation)
// made for this file with `samplesPerThumbSample`: the header's counts must match
// the file and the stream must hold the data they announce.
bool isThumbnailCacheFor(juce::InputStream& in, const Facts& facts, int samplesPerThumbSample);

// Makes a waveform cache as the thumbnail writes it one that isThumbnailCacheFor takes
// for a file of `samples`: the thumbnail counts its samples up to the end of its last
// value, past the file's end when the file's length is no whole number of values,
// and the cache holds the file's own count instead.
void fitThumbnailCache(juce::MemoryBlock& cache, juce::int64 samples);
} // namespace AudioFiles
