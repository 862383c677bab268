/*
 * Reports the choice by list position, not by item id.
 */
#include "programmer/FxComboBox.h"

juce::String FxComboBox::getValue() const
{
    return juce::String(box->getSelectedItemIndex());
}
