#pragma once

#include "database/ShowControlModel.h"
#include "showcontrol/CellFeedback.h"
#include "showcontrol/CellTriggers.h"
#include "showcontrol/ShowControlGrid.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class FeedbackSink;
class ShowDataBlock;
class ShowControlContext;

// What every show-control cell (event button, fader, snapshot) shares besides its
// component: its triggers, its selection in edit mode, being dragged to another slot,
// and what it tells remote surfaces.
class ShowControlCell
{
public:
    explicit ShowControlCell(juce::Component& component) : component(component) {}
    virtual ~ShowControlCell() = default;

    // A click in edit mode: without shift the rest of the window is deselected first.
    void toggleSelection(ShowControlContext& context);

    CellTriggers triggers;
    bool selected = false;
    bool shiftAtMouseDown = false;

protected:
    // Starts dragging the cell once per press, when it sits in a drag container.
    void startCellDrag(const juce::String& description);
    // Takes the row into `bound` (deleting the bound one from the show first when asked)
    // and caches what every bound cell plays; false when the cell is left empty.
    static bool bindRow(std::unique_ptr<ShowControlModel>& bound, std::unique_ptr<ShowControlModel> row,
                        bool deleteOld, int& lookId, int& cuelistId, int& overrideMode);
    // The library shows what the cell plays.
    static void showInLibrary(int lookId, int cuelistId);
    // The row's fade times become those of the look registered under the id.
    static void registerFadeTimes(ShowDataBlock& showData, const ShowControlModel& row, int showDataId);
    // The MIDI echo through the cell's MIDI triggers, then the run state.
    void echoState(FeedbackSink& feedback, CellFeedback::Kind kind, CellPosition position, int midiValue,
                   float run) const;
    // The label and the run state.
    static void sendState(FeedbackSink& feedback, CellFeedback::Kind kind, CellPosition position,
                          const juce::String& label, float run);

    static constexpr juce::uint32 selectionMark = 0x80ffff00;
    static constexpr juce::uint32 dropTargetMark = 0x80ffff00;
    bool dragStarted = false;

private:
    juce::Component& component;
};
