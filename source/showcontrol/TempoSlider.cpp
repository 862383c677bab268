#include "showcontrol/TempoSlider.h"

#include "showcontrol/CellFeedback.h"

TempoSlider::TempoSlider() : juce::Slider(juce::Slider::LinearBar, juce::Slider::TextBoxLeft)
{
    setRange(2500.0, 40000.0, 1.0);
    setSkewFactorFromMidPoint(10000.0);
    setTextBoxIsEditable(true);
}

juce::String TempoSlider::getTextFromValue(double value)
{
    return CellFeedback::speedText(value, learning);
}

double TempoSlider::getValueFromText(const juce::String& text)
{
    return CellFeedback::bpmToSpeed(text.getDoubleValue());
}

void TempoSlider::setLearnMode(bool on)
{
    if (on == learning)
        return;
    learning = on;
    if (on)
    {
        savedBar = findColour(juce::Slider::thumbColourId);
        savedBackground = findColour(juce::Slider::backgroundColourId);
        const auto green = juce::Colours::green;
        setColour(juce::Slider::thumbColourId, green);
        setColour(juce::Slider::backgroundColourId,
                  juce::Colour((juce::uint8)(green.getRed() / 1.4), (juce::uint8)(green.getGreen() / 1.4),
                               (juce::uint8)(green.getBlue() / 1.4), green.getAlpha()));
    }
    else
    {
        setColour(juce::Slider::backgroundColourId, savedBackground);
        setColour(juce::Slider::thumbColourId, savedBar);
    }
    // The text changes form, and listeners hear of the value once more.
    const double value = getValue();
    setValue(value - 1.0, juce::sendNotificationAsync);
    setValue(value + 1.0, juce::sendNotificationAsync);
}
