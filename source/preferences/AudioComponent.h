#pragma once

#include "ui/ColouredBox.h"

#include <juce_audio_utils/juce_audio_utils.h>

// The "Audio/MIDI" page: the device selector of the program's audio and MIDI device
// manager. When the page goes (the preferences window closes) the manager's chosen
// settings are stored in the show as "AudioMidiSettings", on one line; a manager
// without chosen settings stores nothing.
class AudioComponent : public ColouredBox
{
public:
    explicit AudioComponent(juce::AudioDeviceManager& deviceManager);
    ~AudioComponent() override;

    void lookAndFeelChanged() override;
    void resized() override;

    // The stored text of the manager's chosen settings; empty when it has none.
    static juce::String stateText(const juce::AudioDeviceManager& deviceManager);
    // The show's stored text, whole (device names and identifiers may hold the "|"
    // after which the plain string setting reader starts), without markup JUCE's XML
    // reader can't be trusted with.
    static juce::String storedState();
    // Sets the manager up for a show from that show's stored text: its devices (the
    // default ones standing in for those that fail) and its MIDI inputs and output.
    // An empty text, or one that is no saved state, gives the default devices, no
    // MIDI and nothing chosen. Nothing of the show set up before stays.
    static void restoreState(juce::AudioDeviceManager& deviceManager, const juce::String& text);

private:
    juce::AudioDeviceManager& deviceManager;
    juce::AudioDeviceSelectorComponent selector;
};
