// An audio file dropped on a timeline or named by a show, and the waveform cache
// beside it: the input is the file's bytes. It goes through the one reader every
// timeline uses; an accepted file must keep to the bounds and is read as the
// player reads it (its first blocks and its last one), and as a file of its format
// placed on a timeline, whose waveform must keep to the same bounds. The same bytes
// are then offered as a waveform cache of a known file, and loaded when accepted.
#include "FuzzSupport.h"

#include "cuelists/AudioFiles.h"
#include "cuelists/SharedAudio.h"
#include "cuelists/TimelineAudioEvent.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <chrono>
#include <thread>

namespace
{
std::unique_ptr<juce::AudioThumbnailCache> cache;

// The bytes as a file of the accepted reader's format, placed on a timeline the way
// a show or a drop places it: the waveform it builds may cover no more than the
// checked reader allows. Its first blocks are read, within a bound of time.
void buildWaveform(const uint8_t* data, size_t size, const juce::AudioFormatReader& accepted,
                   const AudioFiles::Facts& facts)
{
    juce::AudioFormat* format = nullptr;
    for (int i = 0; format == nullptr && i < SharedAudio::formats().getNumKnownFormats(); ++i)
        if (SharedAudio::formats().getKnownFormat(i)->getFormatName() == accepted.getFormatName())
            format = SharedAudio::formats().getKnownFormat(i);
    if (format == nullptr || format->getFileExtensions().isEmpty())
        return;
    const auto file = FuzzSupport::tempFolder().getChildFile("input" + format->getFileExtensions()[0]);
    if (!file.replaceWithData(data, size))
        return;
    // Waveforms are kept by the file's path and time: a new input in the same
    // millisecond must not be drawn from the last one's.
    cache->clear();
    {
        TimelineAudioEvent event(1, file, file.getFileName(), 0, facts.lengthMs, *cache);
        const auto& thumbnail = event.thumbnail;
        // A waveform counts whole values: once its last block is in, its length is
        // the checked one rounded up to a value's samples, never more.
        const auto values = (facts.samples + event.perThumbSample - 1) / event.perThumbSample;
        const double most = (double)(values * event.perThumbSample) + 1.0;
        const auto check = [&]
        {
            if (thumbnail.getNumChannels() != facts.channels ||
                thumbnail.getTotalLength() * facts.sampleRate > most)
                FuzzSupport::fail("waveform beyond the checked reader",
                                  juce::String(thumbnail.getTotalLength()));
        };
        check();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (!thumbnail.isFullyLoaded() && !event.isWaveformRead() &&
               thumbnail.getNumSamplesFinished() < 8 * 256 * TimelineAudioEvent::samplesPerThumbSample &&
               std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        check();
    }
    file.deleteFile();
}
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
        buildWaveform(data, size, *reader, *facts);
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
