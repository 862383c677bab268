/*
 * Turns clicks, triggers, remote presses and drops into starts and stops of show-data layers in
 * the engine, and brings the engine's reports back into the cells' lit states. initialiseBtn ties
 * a cell to its row and, when registering, to a new layer that the cell observes. From then on the
 * toggle state is the request: a change made with notification lands in buttonClicked and, outside
 * edit mode, in playClicked, which starts or stops the layer to match. Changes without
 * notification only correct the picture. The way back runs through the cell's layerReset flag,
 * which checkCells polls on the timer.
 */
#include "showcontrol/EventButtonPanel.h"

#include "database/CuelistModel.h"
#include "database/LookModel.h"
#include "database/TalvoDatabase.h"
#include "engine/DmxEngine.h"
#include "engine/EngineLocks.h"
#include "rendering/CuelistRenderer.h"
#include "rendering/LookRenderer.h"
#include "showcontrol/CellFeedback.h"
#include "showcontrol/CellStops.h"
#include "showcontrol/FeedbackSink.h"
#include "showcontrol/RadioChain.h"
#include "showcontrol/ShowControlGestures.h"
#include "ui/CoarseComponentCache.h"
#include "ui/ColourScheme.h"
#include "ui/ColouredBox.h"
#include "ui/DragImageFade.h"
#include "ui/WaitNotice.h"

namespace
{
// The flag is written under engineCritSect, the lock the code below also takes to read a layer's
// state; layer must not be null.
void markInactive(DmxEngineLayer* layer)
{
    const juce::ScopedLock lock(engineCritSect);
    layer->inactive = true;
}

// The cells as the chain rule sees them, for one event.
class ButtonChain : public ChainCells
{
public:
    // Keeps a reference to the panel's list and the bare event pointer, so a chain must not
    // outlive the call that builds it.
    ButtonChain(const std::vector<std::unique_ptr<ShowControlButton>>& cells, const TalvoEvent* event)
        : cells(cells), event(event)
    {
    }
    int cellCount() const override { return (int)cells.size(); }
    int groupOf(int i) const override
    {
        // An unbound cell answers -1 whatever its radioGroup says, which keeps it out of the
        // groups that count from 1.
        return cells[(size_t)i]->isBound() ? cells[(size_t)i]->radioGroup : -1;
    }
    bool matches(int i) const override { return cells[(size_t)i]->hasTrigger(event); }
    bool isLit(int i) const override { return cells[(size_t)i]->getToggleState(); }
    void setLit(int i, bool lit) override
    {
        // Synchronous notification makes this equal to a click: buttonClicked and playClicked have
        // run, and the layer is started or stopped, before the chain rule goes on to its next
        // cell.
        cells[(size_t)i]->setToggleState(lit, juce::sendNotificationSync);
    }

private:
    const std::vector<std::unique_ptr<ShowControlButton>>& cells;
    const TalvoEvent* event;
};
} // namespace

EventButtonPanel::EventButtonPanel(ShowControlContext& c, const CellGrid& g, bool latching)
    : ShowControlPages(g, "BtnTabName", "Page", "Page"), context(c), midiLatching(latching)
{
    for (int p = 0; p < grid.pages; ++p)
        addPage(p,
                [&](ColouredBox& page)
                {
                    // A page keeps its picture: a repaint redraws only the cells that changed.
                    CoarseComponentCache::install(page);
                    addButtonCells(page, p, *this, CellFeedback::Kind::button, context.getFeedback(),
                                   buttons);
                });
    // Needs the cells made above, since initialiseBtn skips a row whose position lies beyond the
    // end of buttons.
    initialise(true);
    signUpForEvents(); // after the layers the cells made: asked before them
    // Four checks a second: a reset reported by the engine darkens its cell about a quarter of a
    // second later at most.
    startTimer(250);
}

EventButtonPanel::~EventButtonPanel()
{
    // checkCells walks buttons, so the timer stops before the cells are taken apart.
    stopTimer();
    for (auto& cell : buttons)
    {
        cell->removeListener(this);
        if (auto* parent = cell->getParentComponent())
            parent->removeChildComponent(cell.get()); // the page boxes delete their children
    }
}

void EventButtonPanel::initialise(bool registerCues)
{
    nameTabs();
    const WaitNotice notice(juce::translate("Initialising engine"), juce::translate("Please wait..."));
    auto* db = TalvoDatabase::getInstance();
    std::vector<int> ids;
    auto q = db->execQuery("SELECT ShowControlID FROM ShowControls WHERE IsButton=1");
    // The ids are collected before a cell is touched, so a failed query returns with the old
    // bindings in place.
    if (!db->lastStatementSucceeded())
        return;
    for (; !q.eof(); q.nextRow())
        ids.push_back(q.getIntField(0));
    // All cells are reset, not just those with a row, because a cell whose row has gone gets no
    // visit from the loop below.
    for (auto& cell : buttons)
        cell->doReset(false);
    // The show-data id is the row's place in the query result, neither its ShowControlID nor its
    // grid position: the third row found gets 2. Without registerCues initialiseBtn ignores it.
    for (size_t k = 0; k < ids.size(); ++k)
        initialiseBtn(ShowControlModel(ids[k]), (int)k, registerCues);
}

// A row placed outside the grid is skipped. A row with neither look nor cuelist (both -1) only has
// its triggers loaded, and the cell's model stays as it is. With registerCue false the engine's
// registry is left alone, which suits a mere refresh of names or colours.
void EventButtonPanel::initialiseBtn(const ShowControlModel& row, int showDataId, bool registerCue)
{
    const int position = row.getIntField("PositionInGrid");
    if (position < 0 || position >= (int)buttons.size())
        return;
    auto* cell = buttons[(size_t)position].get();
    const int look = row.getIntField("LookID");
    const int cuelist = row.getIntField("CuelistID");

    if (registerCue)
        stopAtOnce(cell); // what the old binding plays must not outlive it

    cell->triggers.load(row.getTriggers());
    auto& engine = context.getEngine();
    auto& showData = engine.getShowData();
    if (look != -1 || cuelist != -1)
    {
        // The row is only borrowed, so the cell gets a model of its own, read again by id.
        cell->setModel(std::make_unique<ShowControlModel>(row.id), false);
        if (registerCue)
        {
            // The old layer pointer is compared with what the registry holds under the cell's old
            // id before it is used, so the observer is removed only from a layer that is still
            // registered. This has to come before showDataId takes the new id, or the lookup would
            // ask for the wrong layer.
            if (cell->layer != nullptr && (cell->layer == showData.getCueLayer(cell->showDataId) ||
                                           cell->layer == showData.getCuelistLayer(cell->showDataId)))
                cell->layer->removeEngineObs(cell);
            cell->showDataId = showDataId;
            // A look wins when the row names both. Only looks are given the row's fade times here.
            if (look == -1)
                cell->layer = showData.addShowDataCuelist(
                    showDataId, CuelistRenderer(&engine).renderCuelist(CuelistModel(cuelist)));
            else
                cell->layer =
                    showData.addShowDataCue(showDataId, LookRenderer(&engine).renderLook(LookModel(look)),
                                            ShowControlModel::fadeMilliseconds(row.getFloatField("FadeIn")),
                                            ShowControlModel::fadeMilliseconds(row.getFloatField("FadeOut")));
            // Cleared before the cell starts observing: a leftover report from the old layer
            // cannot darken the cell, and one from the new layer is not wiped.
            cell->layerReset = false;
            cell->layer->addEngineObs(cell);
            // Binding alone must not put light on the output, so the new layer starts out
            // inactive.
            markInactive(cell->layer);
            context.closeLane(cell); // its lane showed the layer just replaced
        }
    }
    cell->updateAppearance();
    cell->updateMidiOutput();
}

void EventButtonPanel::stopAtOnce(ShowControlButton* cell)
{
    // A dark cell may still be fading its look out: that light is the cell's too.
    if (!cell->isBound() || cell->layer == nullptr)
        return;
    // A look is cut by its show-data id and a cuelist by its layer, so both must still be those of
    // the old binding when this runs.
    if (cell->lookId != -1)
        CellStops::cutLook(context.getEngine(), cell->showDataId);
    else if (cell->cuelistId != -1)
        CellStops::cutCuelist(cell->layer);
    cell->layerReset = false; // the reset just reported is this stop's
    // With notification, a lit cell would reach buttonClicked and be stopped a second time or, in
    // edit mode, be selected.
    cell->setToggleState(false, juce::dontSendNotification);
    context.closeLane(cell);
}

// Asks the engine to stop the cell's layer. A look's cell goes dark straight away, while a
// cuelist's cell stays lit until the cuelist has really reset. With immediate the layer is also
// taken out of the output at once.
void EventButtonPanel::doStop(ShowControlButton* cell, bool additive, bool immediate, bool blend)
{
    if (cell->layer == nullptr)
        return;
    auto& showData = context.getEngine().getShowData();
    if (cell->lookId != -1)
    {
        showData.stopShowDataCue(cell->showDataId, additive, blend, immediate);
        cell->setToggleState(false, juce::dontSendNotification);
    }
    else if (cell->cuelistId != -1)
    {
        // The state is copied under the lock and tested outside it, so engineCritSect is not held
        // by this method while the registry is called.
        CuelistState state;
        {
            const juce::ScopedLock lock(engineCritSect);
            state = cell->layer->cuelistState;
        }
        if (state != cuelistReset)
        {
            showData.stopShowDataCuelist(cell->showDataId, additive, blend);
            const juce::ScopedLock lock(engineCritSect);
            // A click has already darkened the cell, but a cuelist can still be running out after
            // its stop. The cell is lit again for that time, and checkCells darkens it when the
            // reset is reported.
            if (cell->layer->cuelistState != cuelistReset)
                cell->setToggleState(true, juce::dontSendNotification);
        }
    }
    if (immediate)
    {
        // A look's level must reach the output as 0 before the layer stops taking
        // part, or its channels stay held at their last values.
        if (cell->lookId != -1)
            CellStops::cutLook(context.getEngine(), cell->showDataId);
        markInactive(cell->layer);
    }
}

// The toggle state has already changed when this runs: playClicked acts on the new state, while
// editClicked puts it back.
void EventButtonPanel::buttonClicked(juce::Button* button)
{
    auto* cell = dynamic_cast<ShowControlButton*>(button);
    if (cell == nullptr)
        return;
    if (context.isEditMode())
        editClicked(cell);
    else
        playClicked(cell);
}

void EventButtonPanel::pressRemotely(ShowControlButton* cell, bool on)
{
    // A repeated remote message for a state the cell already has does nothing, so it cannot
    // restart a running look.
    if (!cell->isBound() || cell->getToggleState() == on)
        return;
    // Set silently and followed by a direct call, because a notification would end in editClicked
    // while edit mode is on.
    cell->setToggleState(on, juce::dontSendNotification);
    playClicked(cell);
}

void EventButtonPanel::playClicked(ShowControlButton* cell)
{
    if (!cell->isBound())
        return;
    if (dragOver)
    {
        cell->setToggleState(!cell->getToggleState(), juce::dontSendNotification);
        return;
    }
    auto& showData = context.getEngine().getShowData();
    if (cell->getToggleState())
    {
        cell->layerReset = false; // a report from before this start is stale
        if (cell->lookId != -1)
            showData.runShowDataCue(cell->showDataId, cell->radioGroup > 0, cell->overrideMode != 0, 0xffff);
        else if (cell->cuelistId != -1)
        {
            showData.runShowDataCuelist(cell->showDataId, cell->radioGroup > 0, cell->overrideMode != 0,
                                        0xffff);
            context.openLane(cell, cell->cuelistId, cell->layer);
        }
        // Groups count from 1, so cells with 0 do not displace each other. The new cell is started
        // first, then the rest of its group is stopped, dark cells included, since a dark look may
        // still be fading out. doStop changes their state silently, so no further clicks arise.
        if (cell->radioGroup >= 1)
            for (auto& other : buttons)
                if (other.get() != cell && other->isBound() && other->radioGroup == cell->radioGroup)
                {
                    doStop(other.get(), true, false, other->overrideMode != 0);
                    other->updateMidiOutput();
                }
    }
    else
        doStop(cell, false, false, cell->overrideMode != 0);
    context.relayout();
    cell->updateMidiOutput();
}

void EventButtonPanel::editClicked(ShowControlButton* cell)
{
    if (!cell->isBound())
        return;
    if (dragOver)
    {
        // The release that ends a drag over the panel is no click: the lit state the
        // framework's click flipped goes back (a momentary cell's release set it dark).
        if (cell->momentary == 0)
            cell->setToggleState(!cell->getToggleState(), juce::dontSendNotification);
        return;
    }
    cell->toggleSelection(context);
    // Selecting starts and stops nothing, so the lit state returns to what the cell is playing.
    if (cell->momentary == 0)
        cell->setToggleState(!cell->getToggleState(), juce::dontSendNotification);
    context.selectionChanged();
}

// Edit mode and a null event return true without firing anything; otherwise false means that a
// cell in the loop below took the event. Radio chains go first, and the cells they handled are
// skipped afterwards, or one press would switch the same cell twice.
bool EventButtonPanel::handleEvent(TalvoEvent* event)
{
    if (context.isEditMode() || event == nullptr)
        return true;
    // Event pages count from 1 and tabs from 0, so page 3 opens tab 2; a page beyond the last tab
    // is ignored. The event still goes on to the triggers.
    if (auto* wing = dynamic_cast<TalvoEventWing*>(event))
        if (wing->event.wingType == 8 && wing->event.kind == 0 && wing->event.page >= 1 &&
            wing->event.page <= getNumTabs())
            setCurrentTabIndex(wing->event.page - 1);

    const auto chained = fireNextRadioButtons(event);
    bool consumed = false;
    for (auto& cellPtr : buttons)
    {
        auto* cell = cellPtr.get();
        if (std::find(chained.begin(), chained.end(), cell) != chained.end() || !cell->hasTrigger(event))
            continue;
        consumed = true;
        if (auto* key = dynamic_cast<TalvoEventKbd*>(event))
        {
            // Triggers match a key's press and release alike. A momentary cell follows both, while
            // a toggling cell must flip on the press only, or the release would undo it.
            if (cell->momentary != 0)
                cell->setToggleState(key->pressed, juce::sendNotificationSync);
            else if (key->pressed)
                cell->setToggleState(!cell->getToggleState(), juce::sendNotificationSync);
        }
        else if (auto* midi = dynamic_cast<TalvoEventMidi*>(event))
        {
            const bool on = CellTriggers::isMidiOn(midi->message);
            const bool toggling = cell->momentary == 0 || midiLatching;
            // For a toggling cell an "on" message gives the opposite of the present state: lit
            // becomes dark and dark becomes lit. For a momentary cell the comparison is with
            // false, so lit simply equals on. With midiLatching momentary cells toggle too.
            const bool lit = on != (toggling ? cell->getToggleState() : false);
            if (toggling && !on)
                continue; // an "off" message leaves a toggling cell alone
            if (lit != cell->getToggleState())
                cell->setToggleState(lit, juce::sendNotificationSync);
        }
        else
            cell->setToggleState(!cell->getToggleState(), juce::sendNotificationSync);
    }
    return !consumed;
}

std::vector<ShowControlButton*> EventButtonPanel::fireNextRadioButtons(TalvoEvent* event)
{
    // An event that is neither MIDI nor a key, such as one from a wing, counts as a press.
    bool pressed = true;
    bool noteOffDarkens = false;
    if (auto* midi = dynamic_cast<TalvoEventMidi*>(event))
    {
        pressed = CellTriggers::isMidiOn(midi->message);
        // The mask drops the channel: 0x93, a note-on on the fourth channel, becomes 0x90. A
        // note-on of velocity 0 counts as a note-off, as MIDI defines it, whereas a controller
        // falling to 0 does not set noteOffDarkens.
        const int status = midi->message.getRawData()[0] & 0xf0;
        noteOffDarkens =
            !midiLatching && (status == 0x80 || (status == 0x90 && midi->message.getVelocity() == 0));
    }
    else if (auto* key = dynamic_cast<TalvoEventKbd*>(event))
        pressed = key->pressed;
    ButtonChain chain(buttons, event);
    std::vector<ShowControlButton*> handled;
    for (int i : RadioChain::fire(chain, pressed, noteOffDarkens))
        handled.push_back(buttons[(size_t)i].get());
    return handled;
}

// Renders the saved content again and hands it over under the id the cell already has, so its
// layer pointer and observer stay as they are. An index out of range or a cell without a model is
// ignored.
void EventButtonPanel::updateBtn(int index)
{
    if (index < 0 || index >= (int)buttons.size())
        return;
    auto* cell = buttons[(size_t)index].get();
    auto* row = cell->getModel();
    if (row == nullptr)
        return;
    auto& engine = context.getEngine();
    auto& showData = engine.getShowData();
    const int look = row->getIntField("LookID");
    const int cuelist = row->getIntField("CuelistID");
    if (look == -1 && cuelist != -1)
    {
        showData.updateShowDataCuelist(cell->showDataId,
                                       CuelistRenderer(&engine).renderCuelist(CuelistModel(cuelist)));
        context.reloadLane(cell, cuelist, cell->layer);
    }
    else if (look != -1)
    {
        showData.updateShowDataCue(cell->showDataId, LookRenderer(&engine).renderLook(LookModel(look)));
    }
}

void EventButtonPanel::checkCells()
{
    for (auto& cellPtr : buttons)
    {
        auto* cell = cellPtr.get();
        // Reading and clearing in one atomic step means a report that arrives in between is kept
        // for the next check.
        if (cell->layerReset.exchange(false))
        {
            // Silent, because the layer has already ended and must not be asked to stop again.
            cell->setToggleState(false, juce::dontSendNotification);
            context.closeLane(cell);
            if (cell->layer != nullptr)
                markInactive(cell->layer);
            context.relayout();
        }
        auto* container = juce::DragAndDropContainer::findParentDragContainerFor(cell);
        // Holding a cell down while dragging it is no long press. With a check every 250 ms, the
        // hold is noticed roughly 1 to 1.25 seconds after the press. The row is read afresh by id,
        // so initialiseBtn does not work from the model it replaces.
        if (ShowControlGestures::longPressActs() && cell->isBound() && cell->isDown() &&
            (container == nullptr || !container->isDragAndDropActive()))
        {
            const auto downMs = (juce::int64)cell->getMillisecondsSinceButtonDown();
            if (downMs >= 1001) // bound again, which first stops it at once
                initialiseBtn(ShowControlModel(cell->getModel()->id), cell->showDataId, true);
        }
    }
}

// Starts from 0, so the lowest id bindDropped can hand out is 1; with 7 as the largest in use it
// hands out 8, which no other cell holds.
int EventButtonPanel::largestShowDataId() const
{
    int largest = 0;
    for (auto& cell : buttons)
        largest = juce::jmax(largest, cell->showDataId);
    return largest;
}

void EventButtonPanel::dropItems(int slot, bool cuelists, const std::vector<int>& ids)
{
    dropRows(slot, cuelists, ids, true, juce::translate("Overwrite buttons"),
             juce::translate("Overwrite the current button content?"));
}

void EventButtonPanel::bindDropped(int slot, std::unique_ptr<ShowControlModel> row)
{
    auto* cell = buttons[(size_t)slot].get();
    const int newId = largestShowDataId() + 1;
    // Taken now because row is empty once it has been moved into the cell.
    const int rowId = row->id;
    // Must come before setModel: stopAtOnce goes by the cell's present look or cuelist, which the
    // new model replaces.
    stopAtOnce(cell);
    cell->setModel(std::move(row), true);
    cell->setColour(juce::TextButton::buttonOnColourId, lightestColour);
    initialiseBtn(ShowControlModel(rowId), newId, true);
}

void EventButtonPanel::recolourCells()
{
    for (auto& cell : buttons)
        recolourButton(*cell);
    // Binds the rows again without registering them, so initialiseBtn neither stops nor replaces a
    // layer.
    if (!buttons.empty())
        initialise(false);
}

bool EventButtonPanel::isInterestedInDragSource(const SourceDetails& details)
{
    const auto d = details.description.toString();
    return d == "SCButton" || d == "Cue" || d == "Cuelist" || d == "Palette";
}

void EventButtonPanel::itemDragMove(const SourceDetails& details)
{
    // From here until the drop or the exit, clicks on the cells are refused, as the release that
    // ends the drag would otherwise play or select one.
    dragOver = true;
    ShowControlPages::itemDragMove(details);
}

void EventButtonPanel::itemDragExit(const SourceDetails& details)
{
    // A drag that ends elsewhere brings no drop: the panel must not keep refusing clicks.
    ShowControlPages::itemDragExit(details);
    dragOver = false;
}

// Exchanges two cells, keeping three things in step: their place on screen, their index in buttons
// and the PositionInGrid of their rows. Layer and show-data id travel with the cell, so what it
// plays goes on. The source must be in buttons and slot must be valid; itemDropped checks both.
void EventButtonPanel::swapCells(ShowControlButton* source, int slot)
{
    auto sourceIt = std::find_if(buttons.begin(), buttons.end(), [&](auto& b) { return b.get() == source; });
    const int from = (int)(sourceIt - buttons.begin());
    auto* target = buttons[(size_t)slot].get();
    animateSwap(*source, *target);
    const auto sourcePosition = source->getPosition();
    source->setPosition(target->getPosition());
    target->setPosition(sourcePosition);
    std::swap(buttons[(size_t)from], buttons[(size_t)slot]);
    // The list is already swapped: after a move from 2 to 5, index 5 holds the dragged cell and
    // index 2 the one it displaced. An unbound cell has no row to update.
    for (int index : {from, slot})
    {
        auto* cell = buttons[(size_t)index].get();
        cell->updateAppearance();
        if (cell->isBound())
            cell->getModel()->setIntField("PositionInGrid", index);
    }
}

void EventButtonPanel::itemDropped(const SourceDetails& details)
{
    DragImageFade::endNow();
    clearHighlight();
    const auto description = details.description.toString();
    const int slot = slotAt(details.localPosition);
    if (description == "SCButton")
    {
        auto* source = dynamic_cast<ShowControlButton*>(details.sourceComponent.get());
        const bool ours = source != nullptr && std::any_of(buttons.begin(), buttons.end(),
                                                           [&](auto& b) { return b.get() == source; });
        // A cell that is not in this panel's list, a drop outside the grid and a drop on the
        // cell's own slot all change nothing.
        if (ours && slot >= 0 && ShowControlGrid::indexOf(grid, source->getPosition()) != slot)
            swapCells(source, slot);
    }
    else if (const auto ids = slot >= 0 ? librarySelection() : std::vector<int>{}; !ids.empty())
        dropItems(slot, description == "Cuelist", ids);
    // Cleared last, so clicks stay refused while the drop is being handled, including during an
    // overwrite question.
    dragOver = false;
}
