/*
 * A bar slider that holds whole levels from 0 to 255 but shows them as percent, so 128 reads
 * "50%".
 */
#include "programmer/SimpleSlider.h"

#include "programmer/PercentText.h"
#include "ui/SliderTextBox.h"

SimpleSlider::SimpleSlider(const juce::String& name) : juce::Slider(name)
{
    setSliderStyle(juce::Slider::LinearBar);
    setTextBoxStyle(juce::Slider::TextBoxAbove, false, 35, 25);
    setRange(0.0, 255.0, 1.0);
}

juce::String SimpleSlider::getTextFromValue(double value)
{
    return PercentText::fromValue(value);
}

double SimpleSlider::getValueFromText(const juce::String& text)
{
    // Typed numbers are percentages, converted back to the 0 to 255 scale.
    return SliderTextBox::read(*this, text, TypedNumber{{}, "%", 0.0, 100.0}, PercentText::fromPercent);
}
