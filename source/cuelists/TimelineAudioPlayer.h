#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

// Plays one audio file at a time for a timeline: a transport over a reader of the
// file, pulled by the audio device's callback. Several players on the shared device
// are mixed by the device manager. Tests drive prepare() and render() themselves.
class TimelineAudioPlayer : public juce::AudioIODeviceCallback
{
public:
    static constexpr int defaultReadAhead = 32768;

    // attach: add the player to the shared device manager; readAhead: samples read
    // ahead on the shared thread (0 reads on the audio callback itself).
    explicit TimelineAudioPlayer(bool attach = true, int readAhead = defaultReadAhead);
    ~TimelineAudioPlayer() override;

    // Stops and replaces the source with the file; false (no source, silence) when
    // no registered format reads it. The position is the file's beginning.
    bool load(const juce::File& file);
    void unload();
    bool hasSource() const { return readerSource != nullptr; }
    juce::File loadedFile() const { return file; }

    void start();
    void stop();
    bool isPlaying() const { return transport.isPlaying(); }
    void setPositionSeconds(double seconds);
    double getPositionSeconds() const { return transport.getCurrentPosition(); }
    // The file's sample rate, 0 without a source.
    double sampleRate() const { return fileRate; }

    // The callback's work: prepare for a device rate and block size, then add the
    // next block of the file into the output channels (which are cleared first).
    void prepare(double deviceRate, int blockSize);
    void render(float* const* outputs, int numOutputs, int numSamples);

    void audioDeviceIOCallbackWithContext(const float* const* inputs, int numInputs, float* const* outputs,
                                          int numOutputs, int numSamples,
                                          const juce::AudioIODeviceCallbackContext& context) override;
    void audioDeviceAboutToStart(juce::AudioIODevice* device) override;
    void audioDeviceStopped() override;

private:
    juce::AudioTransportSource transport;
    std::unique_ptr<juce::AudioFormatReaderSource> readerSource;
    juce::File file;
    double fileRate = 0.0;
    const bool attached;
    const int readAhead;
    bool prepared = false;
    double preparedRate = 0.0;
    int preparedBlock = 0;
};
