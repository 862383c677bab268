#include "programmer/AttrSlider.h"

#include "programmer/AttributeRanges.h"
#include "ui/SliderTextBox.h"

AttrSlider::AttrSlider(const juce::String& name, std::vector<EnumRange> valueRanges)
    : juce::Slider(name), ranges(std::move(valueRanges))
{
    setSliderStyle(juce::Slider::LinearBar);
    setTextBoxStyle(juce::Slider::TextBoxAbove, false, 35, 20);
    setRange(0.0, 255.0, 1.0);
}

juce::String AttrSlider::getTextFromValue(double value)
{
    if (auto text = AttributeRanges::sliderText(ranges, value))
        return *text;
    return juce::Slider::getTextFromValue(value);
}

double AttrSlider::getValueFromText(const juce::String& text)
{
    return SliderTextBox::read(*this, text, TypedNumber{{}, {}, getMinimum(), getMaximum(), getInterval()});
}
