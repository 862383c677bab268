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

private:
    juce::AudioDeviceManager& deviceManager;
    juce::AudioDeviceSelectorComponent selector;
};
