#include "cuelists/SharedAudio.h"

#include "base/TermMsg.h"

#include <memory>

namespace
{
struct Shared
{
    std::unique_ptr<juce::AudioDeviceManager> ownDevices;
    juce::AudioFormatManager formats;
    juce::TimeSliceThread readAhead{"ombraCtrlTimeSlice"};
    bool ownOutputTried = false;
    bool silenceReported = false;

    Shared()
    {
        // The format manager takes ownership of these objects; the flag makes WAV its default
        // format.
        formats.registerFormat(new juce::WavAudioFormat(), true);
        formats.registerFormat(new juce::AiffAudioFormat(), false);
        formats.registerFormat(new juce::FlacAudioFormat(), false);
        formats.registerFormat(new juce::OggVorbisAudioFormat(), false);
    }
    ~Shared()
    {
        // The device closes before the thread stops, so no callback of it still plays while the
        // reading ahead ends.
        if (ownDevices != nullptr)
            ownDevices->closeAudioDevice();
        readAhead.stopThread(2000);
    }
};

std::unique_ptr<Shared>& storage()
{
    static std::unique_ptr<Shared> s;
    return s;
}

Shared* shared()
{
    auto& s = storage();
    if (s == nullptr)
        s = std::make_unique<Shared>();
    return s.get();
}

juce::AudioDeviceManager* programDevices = nullptr;
} // namespace

void SharedAudio::useDeviceManager(juce::AudioDeviceManager* manager)
{
    programDevices = manager;
}

juce::AudioDeviceManager& SharedAudio::deviceManager()
{
    if (programDevices != nullptr)
        return *programDevices;
    auto& own = shared()->ownDevices;
    if (own == nullptr)
        own = std::make_unique<juce::AudioDeviceManager>();
    return *own;
}

juce::AudioFormatManager& SharedAudio::formats()
{
    return shared()->formats;
}

juce::TimeSliceThread& SharedAudio::readAheadThread()
{
    auto& t = shared()->readAhead;
    if (!t.isThreadRunning())
        t.startThread();
    return t;
}

bool SharedAudio::openOutput()
{
    auto& s = *shared();
    auto& devices = deviceManager();
    juce::String error;
    // The program's manager is set up by the shell for each show; only the stand-in
    // opens a device here.
    if (programDevices == nullptr && !s.ownOutputTried)
    {
        // Noted whatever the outcome, so a failed opening is not tried again by each new timeline.
        // Both flags live in Shared: after a shutdown the output is tried, and its absence
        // reported, anew.
        s.ownOutputTried = true;
        error = devices.initialiseWithDefaultDevices(0, 2);
    }
    const bool open = devices.getCurrentAudioDevice() != nullptr;
    if (!open && !s.silenceReported)
    {
        s.silenceReported = true;
        TermMsg("No audio output device: timeline audio stays silent, the lights run as usual" +
                (error.isEmpty() ? juce::String() : " (" + error + ")"));
    }
    return open;
}

void SharedAudio::shutdown()
{
    storage().reset();
}
