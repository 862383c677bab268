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

// Stores the selection as a library group, asking for its name, number and folder.
void saveSelectionAsGroup(const juce::String& title, const juce::String& message,
                          const std::vector<unsigned>& deviceNumbers);
// What the form's OK does with the texts typed.
void storeSelectionAsGroup(const juce::String& name, const juce::String& numberText,
                           const juce::String& folder, const std::vector<unsigned>& deviceNumbers);
