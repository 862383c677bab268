#pragma once

#include "ui/NewTalvoToolbar.h"

#include <vector>

// The buttons every devices tab shares: "highlight mode", "save group" and "?".
struct DevicesPanelButtons
{
    // Adds the left-aligned pair; the caller adds its own buttons between them and "?".
    void addLeft(NewTalvoToolbar& toolbar, juce::Button::Listener* listener);
    void addHelp(NewTalvoToolbar& toolbar, juce::Button::Listener* listener);

    // Handles a shared button; false for a button of the tab's own.
    bool handle(juce::Button* button, juce::Component& panel, const juce::String& saveTitle,
                const juce::String& saveMessage, const std::vector<unsigned>& selected);

    TalvoButton* highlight = nullptr;
    TalvoButton* saveGroup = nullptr;
    TalvoButton* help = nullptr;
};
