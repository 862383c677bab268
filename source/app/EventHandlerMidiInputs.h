#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <functional>
#include <memory>
#include <vector>

// The MIDI inputs the event handler (talvoEventHandler) listens to: the devices the
// show's saved audio and MIDI state enables. Their messages are handed to the handler
// on the MIDI thread.
class EventHandlerMidiInputs : public juce::MidiInputCallback
{
public:
    EventHandlerMidiInputs() = default;
    ~EventHandlerMidiInputs() override;

    EventHandlerMidiInputs(const EventHandlerMidiInputs&) = delete;
    EventHandlerMidiInputs& operator=(const EventHandlerMidiInputs&) = delete;

    // Closes the inputs open now, then opens every system MIDI input that the open
    // show's "AudioMidiSettings" enables, logging each device.
    void attachToSystemInputs();
    // The same over a given device list and saved state (the audio device manager's
    // XML); `open` opens one device for this callback, null when it cannot.
    using Opener = std::function<std::unique_ptr<juce::MidiInput>(const juce::MidiDeviceInfo&,
                                                                  juce::MidiInputCallback*)>;
    void attach(const juce::Array<juce::MidiDeviceInfo>& devices, const juce::String& savedState,
                const Opener& open);
    void closeAll();

    // Names of the inputs attached by the last attach, in the system's order.
    const juce::StringArray& getInputNames() const { return inputNames; }

    // Whether the saved state lists the device as enabled: by its identifier, or by
    // its name when the saved identifier is not among `devices` (it changed since).
    static bool isEnabledIn(const juce::XmlElement* savedState, const juce::MidiDeviceInfo& device,
                            const juce::Array<juce::MidiDeviceInfo>& devices);

    void handleIncomingMidiMessage(juce::MidiInput* source, const juce::MidiMessage& message) override;

private:
    juce::StringArray inputNames;
    std::vector<std::unique_ptr<juce::MidiInput>> inputs;
};
