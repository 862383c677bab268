/*
 * Gives the table a thin outline and an 18-pixel header; wheel moves go only to `listener` and are
 * dropped without one.
 */
#include "ui/TalvoTableListBox.h"

TalvoTableListBox::TalvoTableListBox(const juce::String& name, juce::TableListBoxModel* model)
    : juce::TableListBox(name, model)
{
    setOutlineThickness(1);
    setHeaderHeight(18);
}

void TalvoTableListBox::mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (listener != nullptr)
        listener->boxScrolled(wheel.deltaY);
}
