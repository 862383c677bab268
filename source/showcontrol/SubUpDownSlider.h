#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class ShowControlSlider;

// The small level box beside a fader: shows the fader's level as a percentage and
// moves the fader when it is changed.
class SubUpDownSlider : public juce::Slider, public juce::Slider::Listener
{
public:
    SubUpDownSlider();
    ~SubUpDownSlider() override;

    void setFader(ShowControlSlider* f);

    double getValueFromText(const juce::String& text) override;
    juce::String getTextFromValue(double value) override;
    void sliderValueChanged(juce::Slider* slider) override;

private:
    ShowControlSlider* fader = nullptr;
};
