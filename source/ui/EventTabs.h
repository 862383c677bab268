#pragma once

#include "ui/TriggerComp.h"

// The keyboard, MIDI and wing pages of the trigger dialog.
class EventTabs : public juce::TabbedComponent
{
public:
    EventTabs(const std::vector<DbModel*>& items, bool allowMidiRanges);

    // Each page in turn: keyboard, MIDI, wing.
    void doLoad();
    void doSave();

    void lookAndFeelChanged() override;

    std::vector<DbModel*> items;
    // Owned by the tabs.
    TriggerComp* keyboardPage;
    TriggerComp* midiPage;
    TriggerComp* wingPage;
};
