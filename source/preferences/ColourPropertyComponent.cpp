/*
 * Wraps a JUCE colour picker in a property row and passes its changes to a callback. The picker
 * holds the current colour; the row keeps no copy, so the initial colour is read only in the
 * constructor.
 */
#include "preferences/ColourPropertyComponent.h"

ColourPropertyComponent::ColourPropertyComponent(const juce::String& name, juce::Colour initial,
                                                 std::function<void(juce::Colour)> onChange)
    : juce::PropertyComponent(name, 25), changed(std::move(onChange))
{
    jassert(changed != nullptr);
    // Replaces the height of 25 given to the base class, so the picker has room.
    setPreferredHeight(200);
    colourSelector = std::make_unique<juce::ColourSelector>(juce::ColourSelector::showColourspace, 4, 7);
    addAndMakeVisible(*colourSelector);
    colourSelector->addChangeListener(this);
    // Showing the stored colour is no change by the user: nothing is reported.
    colourSelector->setCurrentColour(initial, juce::dontSendNotification);
}

ColourPropertyComponent::~ColourPropertyComponent()
{
    // Unregistered while the picker still exists, so it can't call back into a row being
    // destroyed.
    colourSelector->removeChangeListener(this);
    colourSelector.reset();
}

void ColourPropertyComponent::refresh()
{
    // Reads the picker's own colour, not a stored one; a change this makes comes back through
    // changeListenerCallback.
    colourSelector->setCurrentColour(colourSelector->getCurrentColour().withAlpha(1.0f),
                                     juce::sendNotification);
}

void ColourPropertyComponent::changeListenerCallback(juce::ChangeBroadcaster*)
{
    changed(colourSelector->getCurrentColour().withAlpha(1.0f));
}
