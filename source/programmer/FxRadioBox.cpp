/*
 * Turns the buttons' toggle states into an option index as text.
 */
#include "programmer/FxRadioBox.h"

juce::String FxRadioBox::getValue() const
{
    for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i]->getToggleState())
            return juce::String((int)i);
    return {};
}
