/*
 * Ties a toggle button to a value owned by the caller: the button's own state Value is made to
 * refer to it, so both share one source and no copying between them is needed.
 */
#include "preferences/MyBooleanPropertyComponent.h"

#include "ui/ColourScheme.h"

MyBooleanPropertyComponent::MyBooleanPropertyComponent(const juce::Value& value, const juce::String& name,
                                                       const juce::String& buttonText)
    : juce::PropertyComponent(name, 25), onText(buttonText), offText(buttonText)
{
    addAndMakeVisible(button);
    button.setClickingTogglesState(true);
    button.getToggleStateValue().referTo(value);
    // Comes after referTo, so the button text is chosen from the caller's value and not from the
    // button's initial state.
    refresh();
}

MyBooleanPropertyComponent::~MyBooleanPropertyComponent() = default;

void MyBooleanPropertyComponent::paint(juce::Graphics& g)
{
    juce::PropertyComponent::paint(g);
    g.setColour(darkerColour);
    g.fillRect(button.getBounds());
    g.setColour(findColour(juce::ComboBox::outlineColourId));
    g.drawRect(button.getBounds(), 1);
}

void MyBooleanPropertyComponent::refresh()
{
    button.setToggleState(getState(), juce::dontSendNotification);
    button.setButtonText(getState() ? onText : offText);
}

// Notifies, unlike refresh, so the button's listeners hear of it as they would of a click. Setting
// the state it already has does nothing.
void MyBooleanPropertyComponent::setState(bool newState)
{
    button.setToggleState(newState, juce::sendNotification);
}

bool MyBooleanPropertyComponent::getState() const
{
    return button.getToggleState();
}
