#pragma once

#include "database/SnapshotModel.h"
#include "showcontrol/ShowControlCell.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class SnapshotPanel;

// One snapshot cell: empty, or showing a stored snapshot. Lit marks the snapshot
// recalled last.
class SnapshotButton : public juce::TextButton, public ShowControlCell
{
public:
    SnapshotButton(SnapshotPanel& panel, CellPosition position);

    void setSnapshot(std::unique_ptr<SnapshotModel> s) { snapshot = std::move(s); }
    SnapshotModel* getSnapshot() const { return snapshot.get(); }
    // Empties the cell; with deleteRows the snapshot leaves the show with its triggers.
    void doReset(bool deleteRows);
    void updateAppearance();
    // The MIDI echo through its MIDI triggers, then the OSC state.
    void sendEcho();

    CellPosition getPosition() const { return position; }
    void setPosition(CellPosition p) { position = p; }

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

private:
    SnapshotPanel& panel;
    std::unique_ptr<SnapshotModel> snapshot;
    CellPosition position;
};
