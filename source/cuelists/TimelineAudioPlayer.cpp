/*
 * Feeds one audio file to the device through a JUCE transport, which the device's callback pulls
 * block by block. load() builds the chain of reader, reader source and transport, and unload()
 * takes it apart from the transport's end. The device's rate and block size are kept by prepare(),
 * so that a file may be loaded before or after the device starts.
 */
#include "cuelists/TimelineAudioPlayer.h"

#include "cuelists/AudioFiles.h"
#include "cuelists/SharedAudio.h"

TimelineAudioPlayer::TimelineAudioPlayer(bool attach, int readAheadSamples)
    : attached(attach), readAhead(readAheadSamples)
{
    if (attached)
        SharedAudio::deviceManager().addAudioCallback(this);
}

TimelineAudioPlayer::~TimelineAudioPlayer()
{
    if (attached)
        SharedAudio::deviceManager().removeAudioCallback(this);
    // The callback is removed before this, so the device no longer pulls blocks while the source
    // goes.
    unload();
    transport.releaseResources();
}

bool TimelineAudioPlayer::load(const juce::File& f)
{
    unload();
    auto* reader = AudioFiles::open(f).release();
    if (reader == nullptr)
        return false;
    file = f;
    fileRate = reader->sampleRate;
    // The reader source owns the reader from here on (true) and deletes it with itself.
    readerSource = std::make_unique<juce::AudioFormatReaderSource>(reader, true);
    // The file's rate lets the transport resample: a 44100 Hz file keeps its pitch and length on a
    // 48000 Hz device.
    transport.setSource(readerSource.get(), readAhead,
                        readAhead > 0 ? &SharedAudio::readAheadThread() : nullptr, fileRate);
    // When the device started first, its prepare() came before this source was set, so the
    // preparation is repeated.
    if (prepared)
        transport.prepareToPlay(preparedBlock, preparedRate);
    transport.setPosition(0.0);
    return true;
}

void TimelineAudioPlayer::unload()
{
    transport.stop();
    // The transport holds only a plain pointer to the source, so it must let go before the source
    // is deleted.
    transport.setSource(nullptr);
    readerSource.reset();
    file = juce::File();
    fileRate = 0.0;
}

void TimelineAudioPlayer::start()
{
    if (readerSource != nullptr && !transport.isPlaying())
        transport.start();
}

void TimelineAudioPlayer::stop()
{
    if (transport.isPlaying())
        transport.stop();
}

void TimelineAudioPlayer::setPositionSeconds(double seconds)
{
    // A rate of 0 means that no file is loaded; the position is then left alone.
    if (fileRate > 0.0)
        transport.setPosition(seconds);
}

void TimelineAudioPlayer::prepare(double deviceRate, int blockSize)
{
    prepared = true;
    preparedRate = deviceRate;
    preparedBlock = blockSize;
    transport.prepareToPlay(blockSize, deviceRate);
}

void TimelineAudioPlayer::render(float* const* outputs, int numOutputs, int numSamples)
{
    for (int c = 0; c < numOutputs; ++c)
        if (outputs[c] != nullptr)
            juce::FloatVectorOperations::clear(outputs[c], numSamples);
    if (numOutputs <= 0)
        return;
    juce::AudioBuffer<float> buffer(outputs, numOutputs, numSamples);
    transport.getNextAudioBlock(juce::AudioSourceChannelInfo(buffer));
}

void TimelineAudioPlayer::audioDeviceIOCallbackWithContext(const float* const*, int, float* const* outputs,
                                                           int numOutputs, int numSamples,
                                                           const juce::AudioIODeviceCallbackContext&)
{
    render(outputs, numOutputs, numSamples);
}

void TimelineAudioPlayer::audioDeviceAboutToStart(juce::AudioIODevice* device)
{
    prepare(device->getCurrentSampleRate(), device->getCurrentBufferSizeSamples());
}

void TimelineAudioPlayer::audioDeviceStopped()
{
    // A file loaded from now on waits for the next device start to be prepared.
    prepared = false;
    transport.releaseResources();
}
