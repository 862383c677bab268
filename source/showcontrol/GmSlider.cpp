/*
 * Keeps the grand master as whole steps from 0 to 255 while its text box speaks percent:
 * CellFeedback converts in both directions, and typed input is read against a range of 0 to 100.
 */
#include "showcontrol/GmSlider.h"

#include "showcontrol/CellFeedback.h"
#include "ui/SliderTextBox.h"

GmSlider::GmSlider() : juce::Slider(juce::Slider::LinearBar, juce::Slider::TextBoxLeft)
{
    setRange(0.0, 255.0, 1.0);
    setTextBoxIsEditable(true);
    setName(juce::translate("Grand Master"));
}

juce::String GmSlider::getTextFromValue(double value)
{
    return CellFeedback::grandMasterText(value);
}

double GmSlider::getValueFromText(const juce::String& text)
{
    return SliderTextBox::read(*this, text, TypedNumber{{}, "%", 0.0, 100.0},
                               CellFeedback::percentToGrandMaster);
}
