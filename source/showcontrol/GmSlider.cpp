#include "showcontrol/GmSlider.h"

#include "showcontrol/CellFeedback.h"

GmSlider::GmSlider() : juce::Slider(juce::Slider::LinearBar, juce::Slider::TextBoxLeft)
{
    setRange(0.0, 255.0, 1.0);
    setTextBoxIsEditable(true);
}

juce::String GmSlider::getTextFromValue(double value)
{
    return CellFeedback::grandMasterText(value);
}

double GmSlider::getValueFromText(const juce::String& text)
{
    return CellFeedback::percentToGrandMaster(text.getDoubleValue());
}
