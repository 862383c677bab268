#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The master speed in 1/10000 (10000 = 100 % = 120 bpm), typed as a tempo. While tap
// tempo learns it turns green and shows the tempo being learnt.
class TempoSlider : public juce::Slider
{
public:
    TempoSlider();
    juce::String getTextFromValue(double value) override;
    double getValueFromText(const juce::String& text) override;

    void setLearnMode(bool on);
    bool isLearning() const { return learning; }

private:
    bool learning = false;
    juce::Colour savedBar, savedBackground;
};
