#pragma once

namespace juce
{
class AudioDeviceManager;
}
class TalvoEventHandler;

// What the preferences window needs of the program around it. The shell implements
// it and passes it to the window it opens.
class PreferencesHost
{
public:
    virtual ~PreferencesHost() = default;
    // The event handler: rebuilt after mapping and OSC changes, and where the learn
    // dialog signs up for events.
    virtual TalvoEventHandler& eventHandler() = 0;
    // The one audio and MIDI device manager of the program.
    virtual juce::AudioDeviceManager& audioDevices() = 0;
    // The event handler listens again to the MIDI inputs the show's audio and MIDI
    // settings enable.
    virtual void attachMidiInputs() = 0;
};
