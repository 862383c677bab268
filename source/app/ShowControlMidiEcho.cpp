#include "app/ShowControlMidiEcho.h"

#include "preferences/AudioComponent.h"

void ShowControlMidiEcho::sendMessageNow(const juce::MidiMessage& message)
{
    if (!looked)
    {
        looked = true;
        const auto identifier =
            chooseOutput(AudioComponent::storedState(), juce::MidiOutput::getAvailableDevices());
        if (identifier.isNotEmpty())
            output = juce::MidiOutput::openDevice(identifier);
    }
    if (output != nullptr)
        output->sendMessageNow(message);
}

void ShowControlMidiEcho::reset()
{
    output.reset();
    looked = false;
}

juce::String ShowControlMidiEcho::chooseOutput(const juce::String& savedState,
                                               const juce::Array<juce::MidiDeviceInfo>& devices)
{
    const auto state = juce::parseXML(savedState);
    if (state == nullptr)
        return {};
    const auto identifier = state->getStringAttribute("defaultMidiOutputDevice");
    const auto name = state->getStringAttribute("defaultMidiOutput");
    for (const auto& device : devices)
        if (identifier.isNotEmpty() && device.identifier == identifier)
            return device.identifier;
    for (const auto& device : devices)
        if (name.isNotEmpty() && device.name == name)
            return device.identifier;
    return {};
}
