#pragma once

#include "showcontrol/FeedbackSink.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <functional>

// Where the show-control cells echo their MIDI triggers: the default MIDI output of
// the program's audio and MIDI device manager as it is at each echo. A show's opening
// restores the show's choice there and the preferences' audio and MIDI page changes
// it at once; without an open output nothing is sent.
class ShowControlMidiEcho : public ProgramFeedbackSink::MidiOut
{
public:
    // The program's device manager unless the caller names another (null: none).
    explicit ShowControlMidiEcho(std::function<juce::AudioDeviceManager*()> devices = {});

    void sendMessageNow(const juce::MidiMessage& message) override;

private:
    std::function<juce::AudioDeviceManager*()> devices;
};
