/*
 * Opens the MIDI inputs that the saved audio state enables and passes their messages to the event
 * handler. Attaching closes what was open, checks each device against the saved state, then opens,
 * starts and keeps the enabled ones. The handler is looked up through the global pointer at each
 * message, which is dropped while that is null.
 */
#include "app/EventHandlerMidiInputs.h"

#include "app/AppGlobals.h"
#include "base/TermMsg.h"
#include "base/XmlChecks.h"
#include "preferences/AudioComponent.h"
#include "remote/TalvoEventHandler.h"

#include <algorithm>

EventHandlerMidiInputs::~EventHandlerMidiInputs()
{
    closeAll();
}

void EventHandlerMidiInputs::closeAll()
{
    // All inputs are stopped before the first is destroyed.
    for (auto& input : inputs)
        if (input != nullptr)
            input->stop();
    inputs.clear();
    inputNames.clear();
}

bool EventHandlerMidiInputs::isEnabledIn(const juce::XmlElement* savedState,
                                         const juce::MidiDeviceInfo& device,
                                         const juce::Array<juce::MidiDeviceInfo>& devices)
{
    // Without a saved state every input counts as disabled.
    if (savedState == nullptr)
        return false;
    for (auto* entry : savedState->getChildWithTagNameIterator("MIDIINPUT"))
    {
        const auto identifier = entry->getStringAttribute("identifier");
        if (identifier == device.identifier)
            return true;
        // The name decides only when the saved identifier belongs to no present device. An entry
        // with identifier 5 and name "Pad" enables a "Pad" now at 7 if nothing has 5; if another
        // device has 5, the entry means that one.
        const bool identifierPresent = std::any_of(devices.begin(), devices.end(),
                                                   [&](const auto& d) { return d.identifier == identifier; });
        if (!identifierPresent && entry->getStringAttribute("name") == device.name)
            return true;
    }
    return false;
}

void EventHandlerMidiInputs::attach(const juce::Array<juce::MidiDeviceInfo>& devices,
                                    const juce::String& savedState, const Opener& open)
{
    // Comes before the empty check, so attaching with no devices also drops the earlier inputs.
    closeAll();
    if (devices.isEmpty())
    {
        TermMsg(TRANS("[Event handler] No MIDI input devices found"));
        return;
    }

    const auto state = parseCheckedXml(savedState);
    bool anyEnabled = false;
    for (const auto& device : devices)
    {
        if (!isEnabledIn(state.get(), device, devices))
        {
            TermMsg(TRANS("[Event handler] Ignoring MIDI input '$1'").replace("$1", device.name));
            continue;
        }
        // Set before opening, so a device that is enabled but fails to open does not bring up the
        // message that all are disabled.
        anyEnabled = true;
        auto input = open(device, this);
        if (input == nullptr)
        {
            TermMsg(TRANS("[Event handler] FAILED opening MIDI input '$1'").replace("$1", device.name));
            continue;
        }
        input->start();
        inputs.push_back(std::move(input));
        inputNames.add(device.name);
        TermMsg(TRANS("[Event handler] Listening to MIDI input '$1'").replace("$1", device.name));
    }

    // The box needs a message manager, and this looks for one without creating it.
    if (!anyEnabled && juce::MessageManager::getInstanceWithoutCreating() != nullptr)
        juce::AlertWindow::showMessageBoxAsync(juce::MessageBoxIconType::InfoIcon,
                                               TRANS("All MIDI inputs disabled"),
                                               TRANS("MIDI input devices are available, but currently "
                                                     "disabled. You can enable MIDI input devices in "
                                                     "the Audio/MIDI tab of the Preferences window."));
}

void EventHandlerMidiInputs::attachToSystemInputs()
{
    attach(juce::MidiInput::getAvailableDevices(), AudioComponent::storedState(),
           [](const juce::MidiDeviceInfo& device, juce::MidiInputCallback* callback)
           { return juce::MidiInput::openDevice(device.identifier, callback); });
}

void EventHandlerMidiInputs::handleIncomingMidiMessage(juce::MidiInput*, const juce::MidiMessage& message)
{
    // Runs on a MIDI thread, so the inputs have to be closed before the handler is deleted: the
    // null check does not cover a call already under way.
    if (talvoEventHandler != nullptr)
        talvoEventHandler->handleIncomingMidiMessage(message);
}
