#pragma once

#include <juce_audio_utils/juce_audio_utils.h>

#include <atomic>
#include <memory>

// Fills a waveform from a reader on a background thread, in blocks. The waveform
// is given no source of its own: JUCE's would read the file while painting
// whenever the view is finer than one waveform value, on the message thread.
// Where a FLAC file's frames end before its header's length, the filling ends
// there.
class ThumbnailFiller final : public juce::TimeSliceClient
{
public:
    // Samples read in one time slice.
    static constexpr int blockSamples = 65536;

    // Starts at once on `thread`, which must outlive the filler.
    ThumbnailFiller(juce::AudioThumbnail& thumbnail, std::unique_ptr<juce::AudioFormatReader> reader,
                    juce::TimeSliceThread& thread);
    // Waits for a block being read.
    ~ThumbnailFiller() override;

    int useTimeSlice() override;
    // Whether every sample there is has been read.
    bool isDone() const { return done; }
    // The samples found: the reader's length, or where the frames ended before it.
    juce::int64 samplesFound() const { return found; }

private:
    juce::AudioThumbnail& thumbnail;
    std::unique_ptr<juce::AudioFormatReader> reader;
    juce::TimeSliceThread& thread;
    juce::AudioBuffer<float> block;
    juce::int64 position = 0;
    std::atomic<bool> done{false};
    std::atomic<juce::int64> found{0};
};
