#include "showcontrol/SubUpDownSlider.h"

#include "showcontrol/FaderLevels.h"
#include "showcontrol/ShowControlSlider.h"
#include "ui/SliderTextBox.h"

SubUpDownSlider::SubUpDownSlider() : juce::Slider(juce::Slider::IncDecButtons, juce::Slider::TextBoxRight)
{
    setComponentID("subUpDownSlider");
    setName(juce::translate("Fader level")); // as the console names it in a refusal
    setTextBoxStyle(juce::Slider::TextBoxRight, false, 100, 100);
    setRange(0.0, 255.0, 1.0);
    setValue(0.0, juce::dontSendNotification);
}

SubUpDownSlider::~SubUpDownSlider() = default; // the fader goes first and unhooks both

void SubUpDownSlider::setFader(ShowControlSlider* f)
{
    fader = f;
    fader->addListener(this);
    addListener(fader);
}

double SubUpDownSlider::getValueFromText(const juce::String& text)
{
    // A percentage, or "OFF" as the box shows it; above 100 % is full, below 0 % off.
    return SliderTextBox::read(*this, text, TypedNumber{{}, "%", 0.0, 100.0},
                               FaderLevels::companionFromPercent);
}

juce::String SubUpDownSlider::getTextFromValue(double value)
{
    return FaderLevels::companionText(value);
}

void SubUpDownSlider::sliderValueChanged(juce::Slider* slider)
{
    if (slider == fader)
        setValue(fader->getValue(), juce::dontSendNotification);
}
