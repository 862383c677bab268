/*
 * Passes MIDI messages on through a device manager looked up anew per message; null at either step
 * drops the message silently.
 */
#include "app/ShowControlMidiEcho.h"

#include "app/ShowFileCommands.h"

#include <utility>

ShowControlMidiEcho::ShowControlMidiEcho(std::function<juce::AudioDeviceManager*()> d)
    : devices(d ? std::move(d) : [] { return ShowFileCommands::audioDevices(); })
{
}

void ShowControlMidiEcho::sendMessageNow(const juce::MidiMessage& message)
{
    if (auto* manager = devices())
        if (auto* output = manager->getDefaultMidiOutput())
            output->sendMessageNow(message);
}
