#pragma once

#include "showcontrol/ShowControlButton.h"
#include "showcontrol/ShowControlContext.h"
#include "showcontrol/ShowControlPages.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

// The pages of event buttons. Clicks, triggers, chains of radio buttons, snapshot
// recalls and remote control start and stop the cells' looks and cuelists through the
// engine's show-data registry. One timer for the whole panel follows the engine's
// reports and long presses.
class EventButtonPanel : public ShowControlPages, public juce::Button::Listener, private juce::Timer
{
public:
    EventButtonPanel(ShowControlContext& context, const CellGrid& grid, bool midiLatching);
    ~EventButtonPanel() override;

    // Names the tabs, resets every cell and binds every button row; with registerCues
    // each is registered with the engine afresh.
    void initialise(bool registerCues);
    // Binds the cell at the row's PositionInGrid to the row.
    void initialiseBtn(const ShowControlModel& row, int showDataId, bool registerCue);
    void doStop(ShowControlButton* cell, bool additive, bool immediate, bool blend);
    // Stops what a lit cell plays at once, its channels leaving the output (before its
    // binding changes or goes).
    void stopAtOnce(ShowControlButton* cell);

    // A click, or a lit state set with notification.
    void buttonClicked(juce::Button* button) override;
    bool handleEvent(TalvoEvent* event) override;
    // The chain rule; the cells it handled.
    std::vector<ShowControlButton*> fireNextRadioButtons(TalvoEvent* event);

    // A look or cuelist was saved elsewhere: the cell plays the new content.
    void updateBtn(int index);

    // Binds the looks (or cuelists) to consecutive cells from slot on, after one
    // question when that overwrites a bound cell. An id of -1 leaves its cell alone.
    void dropItems(int slot, bool cuelists, const std::vector<int>& ids);

    // Looks after the engine's reports and long presses (the timer's work).
    void checkCells();

    const std::vector<std::unique_ptr<ShowControlButton>>& getButtons() const { return buttons; }
    ShowControlContext& getContext() { return context; }
    // A remote press: plays or stops the bound cell as a click out of edit mode does,
    // in edit mode too (it selects nothing).
    void pressRemotely(ShowControlButton* cell, bool on);
    bool isDragOver() const { return dragOver; }

    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragMove(const SourceDetails& details) override;
    void itemDragExit(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;

private:
    void timerCallback() override { checkCells(); }
    juce::Component& cellAt(int slot) const override { return *buttons[(size_t)slot]; }
    void recolourCells() override;
    bool isSlotBound(int slot) const override { return buttons[(size_t)slot]->isBound(); }
    void bindDropped(int slot, std::unique_ptr<ShowControlModel> row) override;
    void tabRenamed() override { initialise(false); }
    void playClicked(ShowControlButton* cell);
    void editClicked(ShowControlButton* cell);
    void swapCells(ShowControlButton* source, int slot);
    int largestShowDataId() const;

    ShowControlContext& context;
    std::vector<std::unique_ptr<ShowControlButton>> buttons;
    bool midiLatching = false;
    bool dragOver = false;
};
