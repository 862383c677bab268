/*
 * Handles clicks, remote presses, trigger events, long presses and drops on a grid of cells that
 * store and recall snapshots. A cell's index in the cells vector is its place in the grid and the
 * number kept in PositionInGrid, so initialise() can rebuild the whole grid from the database at
 * any time. Clicks, trigger events and remote presses on a stored snapshot end in recallClicked(),
 * which reads the toggle state already set, so callers set that state first. The snapshot's
 * content is saved and recalled through SnapshotTargets.
 */
#include "showcontrol/SnapshotPanel.h"

#include "base/PromptService.h"
#include "database/TalvoDatabase.h"
#include "showcontrol/CellFeedback.h"
#include "showcontrol/FeedbackSink.h"
#include "showcontrol/ShowControlGestures.h"
#include "ui/ColouredBox.h"
#include "ui/DragImageFade.h"

SnapshotPanel::SnapshotPanel(ShowControlContext& c, SnapshotTargets& t, const CellGrid& g, bool latching)
    : ShowControlPages(g, "SnapshotBtnTabName", "Snapshots", "Page"), context(c), targets(t),
      midiLatching(latching)
{
    signUpForEvents();
    for (int p = 0; p < grid.pages; ++p)
        addPage(
            p, [&](ColouredBox& page)
            { addButtonCells(page, p, *this, CellFeedback::Kind::snapshot, context.getFeedback(), cells); });
    // Needs the cells made above: a row whose position is not below cells.size() is skipped.
    initialise();
    // A hold is noticed at the first tick past the limit, so up to about 100 ms late.
    startTimer(100);
}

SnapshotPanel::~SnapshotPanel()
{
    // Stopped first so that no tick walks the cells while they are being unhooked.
    stopTimer();
    for (auto& cell : cells)
    {
        cell->removeListener(this);
        if (auto* parent = cell->getParentComponent())
            parent->removeChildComponent(cell.get());
    }
}

// Empties every cell, then fills them again from the table; doReset(false) leaves the rows alone.
// Each filled cell gets a new SnapshotModel, so a pointer from getSnapshot() must not be kept
// across this call. If two rows share a position, the one read later replaces the other in the
// cell.
void SnapshotPanel::initialise()
{
    nameTabs();
    for (auto& cell : cells)
        cell->doReset(false);
    for (int id : TalvoDatabase::getInstance()->getIdList("SELECT SnapshotID FROM Snapshots"))
    {
        auto snapshot = std::make_unique<SnapshotModel>(id);
        const int position = snapshot->getIntField("PositionInGrid");
        // With 40 cells, positions 0 to 39 are shown; a row at -1 or 40 stays in the table without
        // a cell.
        if (position < 0 || position >= (int)cells.size())
            continue;
        cells[(size_t)position]->setSnapshot(std::move(snapshot));
        cells[(size_t)position]->updateAppearance();
    }
}

void SnapshotPanel::buttonClicked(juce::Button* button)
{
    auto* cell = dynamic_cast<SnapshotButton*>(button);
    if (cell == nullptr)
        return;
    if (context.isEditMode())
    {
        if (cell->getSnapshot() == nullptr)
            return;
        cell->toggleSelection(context);
        // Turns the toggle back again, since in edit mode a click selects and must not change
        // which snapshot is lit.
        cell->setToggleState(!cell->getToggleState(), juce::dontSendNotification);
        context.selectionChanged();
        return;
    }
    if (cell->getSnapshot() == nullptr)
    {
        createSnapshot(cell);
        cell->sendEcho();
        return;
    }
    recallClicked(cell);
}

// Calls recallClicked() directly, which passes by the edit mode branch of buttonClicked(). A cell
// already in the wanted state is left alone, so a repeated "on" does not recall twice; "off" only
// puts the cell out and echoes it.
void SnapshotPanel::pressRemotely(SnapshotButton* cell, bool on)
{
    if (cell->getSnapshot() == nullptr || cell->getToggleState() == on)
        return;
    cell->setToggleState(on, juce::dontSendNotification);
    recallClicked(cell);
}

void SnapshotPanel::recallClicked(SnapshotButton* cell)
{
    if (cell->getToggleState())
    {
        targets.recallSnapshot(cell->getSnapshot()->id);
        for (auto& other : cells)
            if (other.get() != cell && other->getSnapshot() != nullptr && other->getToggleState())
            {
                // Set silently: a notification would come back through buttonClicked() for a cell
                // nobody pressed. The echo therefore has to be sent by hand.
                other->setToggleState(false, juce::dontSendNotification);
                other->sendEcho();
            }
    }
    cell->sendEcho();
}

void SnapshotPanel::createSnapshot(SnapshotButton* cell)
{
    const int index =
        (int)(std::find_if(cells.begin(), cells.end(), [&](auto& c) { return c.get() == cell; }) -
              cells.begin());
    PromptRequest form;
    form.title = juce::translate("Create Snapshot");
    form.text = juce::translate("Enter a name for this snapshot:");
    // This caption is also the key fieldText() reads the answer by, so the two strings must stay
    // the same.
    form.fields.push_back({"Snapshot name", {}, {}});
    // Cancelled, the cell keeps the state its click gave it.
    if (!PromptService::runForm(form) || form.fieldText("Snapshot name").isEmpty())
        return;
    auto* db = TalvoDatabase::getInstance();
    db->execQuery("INSERT INTO Snapshots(Name) VALUES(?)", {form.fieldText("Snapshot name")});
    const int id = db->lastInsertId();
    if (id <= 0)
        return;
    db->notifyObs("Snapshots", id, dbChangeComplete);
    // Written before initialise(), which finds the cell for the new row by this number.
    SnapshotModel(id).setIntField("PositionInGrid", index);
    initialise();
    targets.saveCurrentSettingsToSnapshot(id);
    for (auto& other : cells)
        if (other.get() != cell)
            other->setToggleState(false, juce::dontSendNotification);
}

// Returns false once a cell's trigger has matched, and true otherwise, also in edit mode or for a
// null event. The loop does not stop at the first match: every cell with a matching trigger
// reacts.
bool SnapshotPanel::handleEvent(TalvoEvent* event)
{
    if (context.isEditMode() || event == nullptr)
        return true;
    bool matched = false;
    for (auto& cellPtr : cells)
    {
        auto* cell = cellPtr.get();
        if (!cell->triggers.matches(event))
            continue;
        matched = true;
        if (auto* midi = dynamic_cast<TalvoEventMidi*>(event))
        {
            const bool on = CellTriggers::isMidiOn(midi->message);
            // Latching, an "on" message flips the cell and an "off" leaves it: press, release,
            // press gives lit, lit, unlit. Otherwise the cell follows the message, lit on press
            // and unlit on release.
            const bool state = midiLatching ? (on ? !cell->getToggleState() : cell->getToggleState()) : on;
            // The synchronous notification runs buttonClicked() before the next cell is tested. An
            // unchanged state sends nothing, so a repeated "on" without latching does not recall
            // again.
            if (state != cell->getToggleState())
                cell->setToggleState(state, juce::sendNotificationSync);
        }
        else // keys toggle on press and release alike; wing triggers on each event
            cell->setToggleState(!cell->getToggleState(), juce::sendNotificationSync);
    }
    return !matched;
}

void SnapshotPanel::checkLongPress()
{
    if (!ShowControlGestures::longPressActs() || context.isEditMode() || overwriteOpen)
        return;
    for (auto& cellPtr : cells)
    {
        auto* cell = cellPtr.get();
        if (!cell->isDown() || cell->getMillisecondsSinceButtonDown() < 751 || cell->getSnapshot() == nullptr)
            continue;
        // Keeps a tick that arrives while the form is open from opening a second one for the same
        // held button.
        overwriteOpen = true;
        PromptRequest form;
        form.title = juce::translate("Overwrite Snapshot");
        form.text = juce::translate("Overwrite the snapshot in this button?");
        form.buttons = {juce::translate("Yes"), juce::translate("No")};
        form.fields.push_back({"Snapshot name", {}, cell->getSnapshot()->getStringField("Name")});
        const bool yes = PromptService::showForm(form) == 0;
        const auto name = form.fieldText("Snapshot name");
        // The cell is asked again because it may have been emptied while the form was open. An
        // empty name counts as a refusal.
        if (yes && name.isNotEmpty() && cell->getSnapshot() != nullptr)
        {
            // Copied out now, because initialise() replaces the model it is read from.
            const int id = cell->getSnapshot()->id;
            cell->getSnapshot()->setStringField("Name", name);
            initialise();
            targets.saveCurrentSettingsToSnapshot(id);
        }
        overwriteOpen = false;
        return;
    }
}

void SnapshotPanel::recolourCells()
{
    for (auto& cell : cells)
        recolourButton(*cell);
    if (!cells.empty())
        initialise();
}

bool SnapshotPanel::isInterestedInDragSource(const SourceDetails& details)
{
    return details.description.toString() == "SnapshotButton";
}

void SnapshotPanel::itemDropped(const SourceDetails& details)
{
    DragImageFade::endNow();
    clearHighlight();
    auto* source = dynamic_cast<SnapshotButton*>(details.sourceComponent.get());
    auto it = std::find_if(cells.begin(), cells.end(), [&](auto& c) { return c.get() == source; });
    const int t = slotAt(details.localPosition);
    if (it == cells.end() || t < 0)
        return;
    const int s = (int)(it - cells.begin());
    if (s == t)
        return;
    auto* target = cells[(size_t)t].get();
    animateSwap(*source, *target);
    const bool sourceOn = source->getToggleState();
    source->setToggleState(target->getToggleState(), juce::dontSendNotification);
    target->setToggleState(sourceOn, juce::dontSendNotification);
    // Positions are exchanged before the vector entries, so each cell ends up with the position of
    // the slot it moves into.
    const auto sourcePosition = source->getPosition();
    source->setPosition(target->getPosition());
    target->setPosition(sourcePosition);
    std::swap(cells[(size_t)s], cells[(size_t)t]);
    for (int index : {s, t})
    {
        cells[(size_t)index]->updateAppearance();
        // An empty cell has no row to update: moving a snapshot from 3 to an empty 7 writes only
        // the 7.
        if (auto* snapshot = cells[(size_t)index]->getSnapshot())
            snapshot->setIntField("PositionInGrid", index);
    }
}
