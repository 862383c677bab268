/*
 * A toggle button that stands for one snapshot row, or for an empty place in the snapshot grid.
 * updateAppearance brings label, colours and triggers in line with the row and reports the state
 * to the feedback sink, so it has to run after the row has changed. doReset empties the cell, and
 * mouse drags move it in edit mode.
 */
#include "showcontrol/SnapshotButton.h"

#include "database/TalvoDatabase.h"
#include "showcontrol/CellFeedback.h"
#include "showcontrol/FeedbackSink.h"
#include "showcontrol/ShowControlGestures.h"
#include "showcontrol/SnapshotPanel.h"
#include "ui/ColourScheme.h"

SnapshotButton::SnapshotButton(SnapshotPanel& owner, CellPosition p)
    : juce::TextButton(juce::String()), ShowControlCell(static_cast<juce::Component&>(*this)), panel(owner),
      position(p)
{
    setComponentID("SNAPSHOT_BTN");
    setClickingTogglesState(true);
    setColour(juce::TextButton::buttonColourId, darkestColour);
    setColour(juce::TextButton::buttonOnColourId, darkestColour);
    setColour(juce::TextButton::textColourOffId, textColour);
    setColour(juce::TextButton::textColourOnId, textColour);
}

// With deleteRows the snapshot and its triggers leave the database; without it the cell only lets
// go of them and the rows stay.
void SnapshotButton::doReset(bool deleteRows)
{
    if (deleteRows && snapshot != nullptr)
    {
        auto* db = TalvoDatabase::getInstance();
        const int id = snapshot->id;
        for (const auto& trigger : snapshot->getTriggers())
        {
            // Triggers go before the snapshot they belong to, and observers are told after each
            // one.
            db->execQuery("DELETE FROM Triggers WHERE SnapshotID=? AND TriggerID=?", {id, trigger.id});
            db->notifyObs("Snapshots", id, dbChangeComplete);
        }
        db->execQuery("DELETE FROM Snapshots WHERE SnapshotID=?", {id});
    }
    // Only now, since the loop above still reads the row through this pointer.
    snapshot.reset();
    triggers.clear();
    setColour(juce::TextButton::buttonColourId, darkestColour);
    setColour(juce::TextButton::buttonOnColourId, darkestColour);
    if (getButtonText().isNotEmpty())
        setButtonText({});
}

void SnapshotButton::updateAppearance()
{
    auto& feedback = panel.getContext().getFeedback();
    if (snapshot == nullptr)
    {
        if (getButtonText().isNotEmpty())
            setButtonText({});
        setColour(juce::TextButton::buttonColourId, darkestColour);
        setColour(juce::TextButton::buttonOnColourId, darkestColour);
        // An empty cell reports too, with no name and level 0, so that a remote display drops what
        // it showed before.
        sendState(feedback, CellFeedback::Kind::snapshot, position, {}, 0.0f);
        return;
    }
    // Read once and used twice, so the triggers the cell answers to and those in its label are the
    // same.
    const auto rows = snapshot->getTriggers();
    triggers.load(rows);
    const auto t = CellFeedback::triggerText(CellTriggers::texts(rows));
    setEnabled(true);
    const auto name = snapshot->getStringField("Name");
    setColour(juce::TextButton::buttonOnColourId, lightestColour);
    if (getButtonText() != t + name)
        setButtonText(t + name);
    sendState(feedback, CellFeedback::Kind::snapshot, position, name, getToggleState() ? 1.0f : 0.0f);
}

void SnapshotButton::sendEcho()
{
    echoState(panel.getContext().getFeedback(), CellFeedback::Kind::snapshot, position,
              getToggleState() ? 127 : 0, getToggleState() ? 1.0f : 0.0f);
}

void SnapshotButton::mouseDown(const juce::MouseEvent& e)
{
    // Set before the base class sees the press, because that can already call button listeners.
    // Shift is kept from this moment, as it may be released before the click is handled on
    // mouse-up.
    dragStarted = false;
    shiftAtMouseDown = e.mods.isShiftDown();
    juce::TextButton::mouseDown(e);
}

void SnapshotButton::mouseDrag(const juce::MouseEvent& e)
{
    if (!ShowControlGestures::cellsCanBeMoved())
        return;
    juce::TextButton::mouseDrag(e);
    // A movement of up to 20 pixels still counts as a press, so an unsteady click doesn't move the
    // cell.
    if (panel.getContext().isEditMode() && juce::roundToInt(e.getDistanceFromDragStart()) >= 21)
        startCellDrag("SnapshotButton");
}

void SnapshotButton::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    juce::TextButton::paintButton(g, highlighted, down);
    // Drawn after the button so that the mark lies over its face and text; outside edit mode a
    // selection stays invisible.
    if (selected && panel.getContext().isEditMode())
        g.fillAll(juce::Colour(selectionMark));
}
