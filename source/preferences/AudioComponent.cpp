#include "preferences/AudioComponent.h"

#include "base/Utf8Text.h"
#include "base/XmlChecks.h"
#include "database/ThingModel.h"
#include "ui/ColourScheme.h"

AudioComponent::AudioComponent(juce::AudioDeviceManager& manager)
    : ColouredBox(mainColour), deviceManager(manager), selector(manager, 0, 2, 0, 2, true, true, true, true)
{
    addAndMakeVisible(selector);
}

AudioComponent::~AudioComponent()
{
    const auto text = stateText(deviceManager);
    if (text.isNotEmpty())
        ThingModel().setStringThing("AudioMidiSettings", text);
}

juce::String AudioComponent::stateText(const juce::AudioDeviceManager& manager)
{
    const auto state = manager.createStateXml();
    if (state == nullptr)
        return {};
    return state->toString(juce::XmlElement::TextFormat().singleLine().withoutHeader());
}

juce::String AudioComponent::storedState()
{
    // A row reads "ThingID|Value"; the ID holds no bar, the value may. The value is
    // the show file's: markup JUCE's reader would loop on is left out.
    const auto rows = ThingModel().getThings("AudioMidiSettings");
    if (rows.empty())
        return {};
    return textFromUtf8(
        withoutUnsafeMarkup(rows.front().fromFirstOccurrenceOf("|", false, false).toStdString()));
}

void AudioComponent::restoreState(juce::AudioDeviceManager& manager, const juce::String& text)
{
    // The manager keeps its MIDI output when a saved one is missing, and its chosen
    // settings and MIDI inputs when it starts from nothing: those of the last show.
    manager.setDefaultMidiOutputDevice({});
    const auto state = parseCheckedXml(text);
    if (state != nullptr && state->hasTagName("DEVICESETUP"))
    {
        manager.initialise(2, 2, state.get(), true);
        return;
    }
    // An empty state drops every MIDI input, also those remembered while unplugged;
    // then the default devices, with nothing chosen.
    const juce::XmlElement nothing("DEVICESETUP");
    manager.initialise(2, 2, &nothing, true);
    manager.initialiseWithDefaultDevices(2, 2);
}

void AudioComponent::lookAndFeelChanged()
{
    colour = mainColour;
    repaint();
}

void AudioComponent::resized()
{
    selector.setBounds(getLocalBounds().reduced(10));
}
