#include "showcontrol/TempoSlider.h"

#include "showcontrol/CellFeedback.h"
#include "ui/SliderTextBox.h"

TempoSlider::TempoSlider() : juce::Slider(juce::Slider::LinearBar, juce::Slider::TextBoxLeft)
{
    setRange(2500.0, 40000.0, 1.0);
    setSkewFactorFromMidPoint(10000.0);
    setTextBoxIsEditable(true);
    setName(juce::translate("Tempo"));
}

juce::String TempoSlider::getTextFromValue(double value)
{
    return CellFeedback::speedText(value, learning);
}

double TempoSlider::getValueFromText(const juce::String& text)
{
    // Typed in beats a minute, or as the speed in percent the box shows beside them
    // (100 % is 120 bpm). A tempo beyond the speed range is held to it: 20 bpm runs
    // at the slowest speed.
    TypedNumber field{
        {}, "bpm", CellFeedback::speedToBpm(getMinimum()), CellFeedback::speedToBpm(getMaximum())};
    field.otherUnit = "%";
    field.otherUnitSize = CellFeedback::speedToBpm(100.0);
    return SliderTextBox::read(*this, text, field, CellFeedback::bpmToSpeed);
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
    // A step away and back again: the text changes form and listeners hear of the value
    // once more, while the speed itself stays where it was (at the range's low end the
    // step goes up, as a step down would be clamped to no change).
    const double value = getValue();
    const double step = value - 1.0 >= getMinimum() ? -1.0 : 1.0;
    setValue(value + step, juce::sendNotificationAsync);
    setValue(value, juce::sendNotificationAsync);
}
