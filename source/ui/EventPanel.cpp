/*
 * Places the trigger pages above two buttons and turns a press into the dialog's result, 1 for OK
 * and 0 for Cancel.
 */
#include "ui/EventPanel.h"

EventPanel::EventPanel(const std::vector<DbModel*>& items, bool allowMidiRanges)
    : tabs(items, allowMidiRanges), okButton(juce::translate("OK")), cancelButton(juce::translate("Cancel"))
{
    addAndMakeVisible(tabs);
    addAndMakeVisible(okButton);
    addAndMakeVisible(cancelButton);
    okButton.addListener(this);
    cancelButton.addListener(this);
}

void EventPanel::buttonClicked(juce::Button* button)
{
    if (button == &okButton)
    {
        // Saves first, because the window may be deleted once its modal loop has ended.
        tabs.doSave();
        endDialog(1);
    }
    else if (button == &cancelButton)
        endDialog(0);
}

void EventPanel::endDialog(int result)
{
    if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
        window->exitModalState(result);
}

void EventPanel::resized()
{
    const int w = getWidth(), h = getHeight();
    tabs.setBounds(0, 0, w, h - 35);
    // At width 400 the buttons span 140 to 190 and 210 to 260.
    okButton.setBounds(w / 2 - 60, h - 30, 50, 25);
    cancelButton.setBounds(w / 2 + 10, h - 30, 50, 25);
}
