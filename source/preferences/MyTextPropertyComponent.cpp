/*
 * Joins a label to the caller's value by letting the label's text Value refer to it; the character
 * limit and number rule are left to the label.
 */
#include "preferences/MyTextPropertyComponent.h"

MyTextPropertyComponent::MyTextPropertyComponent(const juce::Value& value, const juce::String& name,
                                                 int maxChars, std::optional<TypedNumber> number)
    : juce::PropertyComponent(name, 25), label(*this, maxChars, std::move(number))
{
    addAndMakeVisible(label);
    label.getTextValue().referTo(value);
}

MyTextPropertyComponent::~MyTextPropertyComponent() = default;

void MyTextPropertyComponent::refresh()
{
    // Label::setText closes an open editor, so a refresh discards an unfinished edit.
    label.setText(getText(), juce::dontSendNotification);
}

void MyTextPropertyComponent::setText(const juce::String& text)
{
    label.setText(text, juce::sendNotification);
}

juce::String MyTextPropertyComponent::getText() const
{
    return label.getText();
}
