/*
 * Holds the behaviour that the cell types share: selection, dragging, binding a row and reporting
 * state. The cells call these helpers with their own ids and positions, and feedback leaves
 * through the FeedbackSink they pass in.
 */
#include "showcontrol/ShowControlCell.h"

#include "engine/ShowDataBlock.h"
#include "showcontrol/FeedbackSink.h"
#include "showcontrol/ShowControlContext.h"
#include "windows/LibraryWindow.h"

void ShowControlCell::toggleSelection(ShowControlContext& context)
{
    // Read before deselectEverything, which may clear this cell's flag too; otherwise a click on a
    // selected cell would select it again rather than deselect it.
    const bool wasSelected = selected;
    if (!shiftAtMouseDown)
        context.deselectEverything();
    selected = !wasSelected;
    component.repaint();
}

void ShowControlCell::startCellDrag(const juce::String& description)
{
    if (dragStarted)
        return;
    if (auto* container = juce::DragAndDropContainer::findParentDragContainerFor(&component))
    {
        // Set just when a container was found, so without one a later mouse move may try again.
        // The last argument below lets the drag reach other JUCE windows.
        dragStarted = true;
        container->startDragging(description, &component, juce::ScaledImage(), true);
    }
}

bool ShowControlCell::bindRow(std::unique_ptr<ShowControlModel>& bound, std::unique_ptr<ShowControlModel> row,
                              bool deleteOld, int& lookId, int& cuelistId, int& overrideMode)
{
    // The old row has to be deleted before the move, which destroys the model that can delete it.
    if (bound != nullptr && deleteOld)
        bound->deleteShowControl();
    bound = std::move(row);
    // The ids passed in keep their values when no row is given.
    if (bound == nullptr)
        return false;
    lookId = bound->getIntField("LookID");
    cuelistId = bound->getIntField("CuelistID");
    overrideMode = bound->getIntField("Override");
    return true;
}

void ShowControlCell::showInLibrary(int lookId, int cuelistId)
{
    if (auto* library = LibraryWindow::getOpenWindow())
    {
        // A look takes precedence over a cuelist, and ids of 0 or -1 select nothing.
        if (lookId > 0)
            library->selectCue(lookId);
        else if (cuelistId > 0)
            library->selectCuelist(cuelistId);
    }
}

void ShowControlCell::registerFadeTimes(ShowDataBlock& showData, const ShowControlModel& row, int showDataId)
{
    showData.setShowDataCueFades(showDataId, ShowControlModel::fadeMilliseconds(row.getFloatField("FadeIn")),
                                 ShowControlModel::fadeMilliseconds(row.getFloatField("FadeOut")));
}

void ShowControlCell::echoState(FeedbackSink& feedback, CellFeedback::Kind kind, CellPosition position,
                                int midiValue, float run) const
{
    // A trigger for which midiEcho gives no message is skipped; the run state goes out regardless.
    for (const auto& trigger : triggers.midiTriggers())
        if (auto echo = CellFeedback::midiEcho(trigger, midiValue))
            feedback.sendMidi(*echo);
    feedback.sendFloat(CellFeedback::runAddress(kind, position), run);
}

void ShowControlCell::sendState(FeedbackSink& feedback, CellFeedback::Kind kind, CellPosition position,
                                const juce::String& label, float run)
{
    feedback.sendString(CellFeedback::labelAddress(kind, position), label);
    feedback.sendFloat(CellFeedback::runAddress(kind, position), run);
}
