// An audio file dropped on a timeline or named by a show, and the waveform cache
// beside it: the input is the file's bytes. It goes through the one reader every
// timeline uses; an accepted file must keep to the bounds and is read as the
// player reads it (its first blocks and its last one). The same bytes are then
// offered as a waveform cache of a known file, and loaded when accepted.
#include "FuzzSupport.h"

#include "cuelists/AudioFiles.h"
#include "cuelists/SharedAudio.h"
#include "cuelists/TimelineAudioEvent.h"

#include <juce_audio_utils/juce_audio_utils.h>

namespace
{
std::unique_ptr<juce::AudioThumbnailCache> cache;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::quietLoopbackOnly();
    cache = std::make_unique<juce::AudioThumbnailCache>(1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto reader = AudioFiles::open(std::make_unique<juce::MemoryInputStream>(data, size, false));
    if (reader != nullptr)
    {
        const auto facts = AudioFiles::bound(*reader, (juce::int64)size);
        if (!facts || facts->lengthMs < 0 || facts->lengthMs > AudioFiles::maxLengthMs ||
            facts->sampleRate < AudioFiles::minSampleRate || facts->sampleRate > AudioFiles::maxSampleRate)
            FuzzSupport::fail("accepted file out of bounds", juce::String(reader->sampleRate));
        constexpr int block = 1024;
        juce::AudioBuffer<float> buffer((int)reader->numChannels, block);
        for (juce::int64 at = 0; at < juce::jmin(reader->lengthInSamples, (juce::int64)8 * block);
             at += block)
            reader->read(&buffer, 0, block, at, true, true);
        reader->read(&buffer, 0, block, juce::jmax((juce::int64)0, reader->lengthInSamples - block), true,
                     true);
    }

    // A cache made for one second of 44.1 kHz stereo.
    AudioFiles::Facts known;
    known.sampleRate = 44100.0;
    known.samples = 44100;
    known.channels = 2;
    known.lengthMs = 1000;
    juce::MemoryInputStream in(data, size, false);
    if (AudioFiles::isThumbnailCacheFor(in, known, TimelineAudioEvent::samplesPerThumbSample))
    {
        juce::AudioThumbnail thumbnail(TimelineAudioEvent::samplesPerThumbSample, SharedAudio::formats(),
                                       *cache);
        if (!thumbnail.loadFrom(in))
            FuzzSupport::fail("accepted cache not loaded", juce::String((int)size));
        float low = 0.0f, high = 0.0f;
        thumbnail.getApproximateMinMax(0.0, 1.0, 1, low, high);
        juce::ignoreUnused(thumbnail.getApproximatePeak());
    }
    return 0;
}
