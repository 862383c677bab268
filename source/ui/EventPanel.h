#pragma once

#include "ui/EventTabs.h"

// The trigger dialog's content: the pages, OK and Cancel. OK saves every page and
// ends the dialog; Cancel ends it without saving.
class EventPanel : public juce::Component, public juce::Button::Listener
{
public:
    EventPanel(const std::vector<DbModel*>& items, bool allowMidiRanges);

    void buttonClicked(juce::Button* button) override;
    void resized() override;

    EventTabs tabs;
    juce::TextButton okButton;
    juce::TextButton cancelButton;

private:
    void endDialog(int result);
};
