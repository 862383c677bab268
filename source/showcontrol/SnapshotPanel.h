#pragma once

#include "showcontrol/ShowControlContext.h"
#include "showcontrol/ShowControlPages.h"
#include "showcontrol/SnapshotButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

// What a snapshot stores and recalls: the window's event buttons and faders.
class SnapshotTargets
{
public:
    virtual ~SnapshotTargets() = default;
    // Stores the current state of every bound cell into the snapshot.
    virtual void saveCurrentSettingsToSnapshot(int snapshotId) = 0;
    // Sets every button and fader to the snapshot's stored state.
    virtual void recallSnapshot(int snapshotId) = 0;
};

// The pages of snapshot cells. A click on a stored snapshot recalls it, a click on an
// empty cell stores the current state there, a long press offers to overwrite.
class SnapshotPanel : public ShowControlPages, public juce::Button::Listener, private juce::Timer
{
public:
    SnapshotPanel(ShowControlContext& context, SnapshotTargets& targets, const CellGrid& grid,
                  bool midiLatching);
    ~SnapshotPanel() override;

    void initialise();
    void buttonClicked(juce::Button* button) override;
    bool handleEvent(TalvoEvent* event) override;
    // Offers to overwrite a snapshot held down for 751 ms (the timer's work).
    void checkLongPress();

    const std::vector<std::unique_ptr<SnapshotButton>>& getCells() const { return cells; }
    ShowControlContext& getContext() { return context; }
    // A remote press: recalls a cell's snapshot as a click out of edit mode does, in
    // edit mode too (it selects nothing).
    void pressRemotely(SnapshotButton* cell, bool on);

    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;

private:
    void timerCallback() override { checkLongPress(); }
    juce::Component& cellAt(int slot) const override { return *cells[(size_t)slot]; }
    void recolourCells() override;
    void tabRenamed() override { initialise(); }
    void createSnapshot(SnapshotButton* cell);
    void recallClicked(SnapshotButton* cell);

    ShowControlContext& context;
    SnapshotTargets& targets;
    std::vector<std::unique_ptr<SnapshotButton>> cells;
    bool midiLatching = false;
    bool overwriteOpen = false;
};
