#pragma once

#include <juce_audio_utils/juce_audio_utils.h>

// One audio file placed on a cuelist's time axis, with the waveform drawn for it.
// The waveform is cached beside the file (its path + ".ombra") once it has been
// read completely.
class TimelineAudioEvent : public juce::ChangeListener
{
public:
    static constexpr int samplesPerThumbSample = 64;
    // Stored starts and lengths come from the show file: held so that start +
    // length stays a valid time (a dragged event ends by 2000000000 ms).
    static constexpr int maxStartMs = 2000000000;

    // file: none when the stored name was refused; name: the stored name's file name.
    TimelineAudioEvent(int id, const juce::File& file, const juce::String& fileName, int startMs,
                       int lengthMs, juce::AudioThumbnailCache& cache);
    ~TimelineAudioEvent() override;

    // Writes the start to the event's row.
    void saveToDb();
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;

    // Beside the audio file; none without one.
    juce::File cacheFile() const;

    juce::AudioThumbnail thumbnail;
    const int id;
    const juce::File file;
    juce::String name; // without extension; "!!name!!" when the file is missing
    const bool found;
    int start;
    const int length;
    bool needsSaving = true;
};
