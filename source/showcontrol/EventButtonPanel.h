#pragma once

#include "base/TalvoEventObserver.h"
#include "showcontrol/ShowControlButton.h"
#include "showcontrol/ShowControlContext.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class ColouredBox;

// The pages of event buttons. Clicks, triggers, chains of radio buttons, snapshot
// recalls and remote control start and stop the cells' looks and cuelists through the
// engine's show-data registry. One timer for the whole panel follows the engine's
// reports and long presses.
class EventButtonPanel : public juce::TabbedComponent,
                         public juce::Button::Listener,
                         public juce::DragAndDropTarget,
                         public TalvoEventObserver,
                         private juce::Timer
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
    // The slot of the point on the page shown, -1 outside every cell.
    int slotAt(juce::Point<int> panelPoint) const;

    // Looks after the engine's reports and long presses (the timer's work).
    void checkCells();

    const std::vector<std::unique_ptr<ShowControlButton>>& getButtons() const { return buttons; }
    const CellGrid& getGrid() const { return grid; }
    ShowControlContext& getContext() { return context; }
    bool isDragOver() const { return dragOver; }

    void resized() override;
    void lookAndFeelChanged() override;
    void popupMenuClickOnTab(int tabIndex, const juce::String& tabName) override;

    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragMove(const SourceDetails& details) override;
    void itemDragExit(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;

private:
    void timerCallback() override { checkCells(); }
    void playClicked(ShowControlButton* cell);
    void editClicked(ShowControlButton* cell);
    void clearHighlight();
    void swapCells(ShowControlButton* source, int slot);
    int largestShowDataId() const;

    ShowControlContext& context;
    CellGrid grid;
    std::vector<std::unique_ptr<ShowControlButton>> buttons;
    std::vector<ColouredBox*> pages; // owned by the tabs
    ShowControlButton* highlighted = nullptr;
    bool midiLatching = false;
    bool dragOver = false;
};
