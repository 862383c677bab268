#pragma once

#include "showcontrol/FeedbackSink.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <memory>

// Where the show-control cells echo their MIDI triggers: the default MIDI output
// chosen on the preferences' audio and MIDI page, stored with the show. The device
// is opened at the first echo after a show-control window opens.
class ShowControlMidiEcho : public ProgramFeedbackSink::MidiOut
{
public:
    void sendMessageNow(const juce::MidiMessage& message) override;
    // The next echo reads the show's choice again (a new window, another show).
    void reset();

    // The stored default output among the devices there are: by identifier, else by
    // name (identifiers change when devices are plugged in again); empty for none.
    static juce::String chooseOutput(const juce::String& savedState,
                                     const juce::Array<juce::MidiDeviceInfo>& devices);

private:
    bool looked = false;
    std::unique_ptr<juce::MidiOutput> output;
};
