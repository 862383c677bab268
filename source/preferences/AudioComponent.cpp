#include "preferences/AudioComponent.h"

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

void AudioComponent::lookAndFeelChanged()
{
    colour = mainColour;
    repaint();
}

void AudioComponent::resized()
{
    selector.setBounds(getLocalBounds().reduced(10));
}
