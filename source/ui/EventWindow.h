#pragma once

#include "ui/EventPanel.h"

// The modal "Trigger Properties" dialog for a list of cues, show-control cells and
// snapshots (other rows are ignored). The caller sizes, centres and runs it, and
// deletes it when the modal loop has ended; what it stores is written on OK.
class EventWindow : public juce::DialogWindow
{
public:
    EventWindow(const std::vector<DbModel*>& items, bool allowMidiRanges);

    void closeButtonPressed() override;

    EventPanel& getPanel() { return *panel; }

private:
    EventPanel* panel;
};
