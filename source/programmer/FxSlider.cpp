/*
 * Narrows the slider's value to float before printing six decimals.
 */
#include "programmer/FxSlider.h"

juce::String FxSlider::getValue() const
{
    return juce::String::formatted("%f", (double)(float)slider->getValue());
}
