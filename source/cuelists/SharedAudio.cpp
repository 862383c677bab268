#include "cuelists/SharedAudio.h"

#include "base/TermMsg.h"

#include <memory>

namespace
{
struct Shared
{
    juce::AudioDeviceManager devices;
    juce::AudioFormatManager formats;
    juce::TimeSliceThread readAhead{"ombraCtrlTimeSlice"};
    bool outputTried = false;
    bool outputOpen = false;

    Shared()
    {
        formats.registerFormat(new juce::WavAudioFormat(), true);
        formats.registerFormat(new juce::AiffAudioFormat(), false);
        formats.registerFormat(new juce::FlacAudioFormat(), false);
        formats.registerFormat(new juce::OggVorbisAudioFormat(), false);
    }
    ~Shared()
    {
        devices.closeAudioDevice();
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
} // namespace

juce::AudioDeviceManager& SharedAudio::deviceManager()
{
    return shared()->devices;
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
    if (!s.outputTried)
    {
        s.outputTried = true;
        const auto error = s.devices.initialiseWithDefaultDevices(0, 2);
        s.outputOpen = error.isEmpty() && s.devices.getCurrentAudioDevice() != nullptr;
        if (!s.outputOpen)
            TermMsg("No audio output device: timeline audio stays silent, the lights run as usual" +
                    (error.isEmpty() ? juce::String() : " (" + error + ")"));
    }
    return s.outputOpen;
}

void SharedAudio::shutdown()
{
    storage().reset();
}
