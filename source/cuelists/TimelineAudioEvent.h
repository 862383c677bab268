#pragma once

#include "cuelists/AudioFiles.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <memory>
#include <optional>

class ThumbnailFiller;

// One audio file placed on a cuelist's time axis, with the waveform drawn for it.
// The waveform is cached beside the file (its name + ".ombra", cut to what a folder
// holds) once it has been read completely. It is read on the cache's thread and drawn
// from what has been read: painting never reads the file.
class TimelineAudioEvent : public juce::ChangeListener
{
public:
    // Samples per waveform value, at the least.
    static constexpr int samplesPerThumbSample = 64;
    // A waveform holds at most this many values (two bytes each) in all its
    // channels, made when the event is: a longer file's is coarser, so that an
    // event costs the same to make for a file of any length.
    static constexpr juce::int64 maxThumbValues = (juce::int64)1 << 20;
    // Samples per waveform value for a file of `samples` in `channels`: the least
    // power of two from samplesPerThumbSample that keeps within maxThumbValues.
    static int samplesPerThumbSampleFor(juce::int64 samples, int channels);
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

    // Whether all the waveform there is to read from the file has been read.
    bool isWaveformRead() const;

    // Beside the audio file; none without one.
    juce::File cacheFile() const;

    const int perThumbSample; // the waveform's samples per value
    juce::AudioThumbnail thumbnail;
    const int id;
    const juce::File file;
    juce::String name; // without extension; "!!name!!" when the file is missing
    const bool found;
    int start;
    // Cut, once the waveform has been read, to where a FLAC file's frames end when
    // that is before its header's length, and so stored.
    int length;
    bool needsSaving = true;

private:
    // The file opened once for the event: its waveform's step and its reader.
    struct Opened
    {
        std::unique_ptr<juce::AudioFormatReader> reader;
        std::optional<AudioFiles::Facts> facts;
    };
    static Opened open(const juce::File& file);
    // Cuts every stored event of the file to this length, after this message.
    void storeLength() const;
    TimelineAudioEvent(Opened opened, int id, const juce::File& file, const juce::String& fileName,
                       int startMs, int lengthMs, juce::AudioThumbnailCache& cache);

    std::unique_ptr<ThumbnailFiller> filler;
    juce::int64 claimedSamples = 0;
    juce::int64 fileSamples = 0; // as the file's header gives them, which a cache is checked against
    double rate = 0.0;
};
