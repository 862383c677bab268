#include "cuelists/CuelistComponent.h"

#include "base/PromptService.h"
#include "base/TermMsg.h"
#include "cuelists/CueCellDialogs.h"
#include "cuelists/CuelistEditorLinks.h"
#include "cuelists/SavedCuelistListener.h"
#include "cuelists/Timeline.h"
#include "cuelists/TimelineLayout.h"
#include "database/AudioEventModel.h"
#include "database/CuelistModel.h"
#include "database/LookModel.h"
#include "database/TalvoDatabase.h"
#include "database/ThingModel.h"
#include "engine/EngineLocks.h"
#include "rendering/CuelistRenderer.h"
#include "ui/AppFonts.h"
#include "ui/ColourScheme.h"
#include "ui/HtmlHelpWindow.h"
#include "ui/ModalLoop.h"

#include <algorithm>

CuelistComponent::CuelistComponent(DmxEngineLayer* l, Timeline* t, CuelistEditorLinks* editorLinks)
    : ColouredBox(lighterColour), layer(l), timeline(t), links(editorLinks)
{
    playImmediate = ThingModel().getIntThing("CuelistPlayImmediate", 0) == 1;
    TalvoDatabase::getInstance()->addObs(this);
    if (layer != nullptr)
        layer->addEngineObs(this);
    if (timeline != nullptr)
        timeline->addTimelineObs(this);

    table = std::make_unique<TalvoTableListBox>("cuelist", this);
    table->setHeaderHeight(18);
    table->listener = this;
    header = std::make_unique<CueTableHeader>(table->getHeader());
    table->setMultipleSelectionEnabled(true);
    addAndMakeVisible(*table);

    toolbar = std::make_unique<NewTalvoToolbar>();
    audioBtn = toolbar->addButton(TRANS("show audio track"), this, false);
    audioBtn->setClickingTogglesState(true);
    deleteBtn = toolbar->addButton(TRANS("delete..."), this, false);
    editBtn = toolbar->addButton(TRANS("edit cue"), this, false);
    timingBtn = toolbar->addButton(TRANS("advanced timings"), this, false);
    saveBtn = toolbar->addButton(TRANS("save"), this, true);
    saveAsBtn = toolbar->addButton(TRANS("save as cuelist..."), this, true);
    helpBtn = toolbar->addButton("?", this, true);
    for (auto* b : {saveBtn, saveAsBtn})
        b->setColour(juce::TextButton::buttonColourId, juce::Colours::red.withAlpha((juce::uint8)0xbf));
    for (auto* b : {deleteBtn, editBtn, saveBtn})
        b->setEnabled(false);
    addAndMakeVisible(*toolbar);
    startTimer(100);
}

CuelistComponent::~CuelistComponent()
{
    stopTimer();
    leaveAllObservables();
    TalvoDatabase::getInstance()->removeObs(this);
    if (timeline != nullptr)
        timeline->removeTimelineObs(this);
    loading = true;
    copy.discard();
    table->listener = nullptr;
    table->setModel(nullptr);
    removeAllChildren();
}

juce::Button& CuelistComponent::getToolbarButton(const juce::String& name)
{
    for (auto* b : {audioBtn, deleteBtn, editBtn, timingBtn, saveBtn, saveAsBtn, helpBtn})
        if (b->getButtonText() == name || b->getName() == name)
            return *b;
    jassertfalse;
    return *helpBtn;
}

bool CuelistComponent::isColumnVisible(int columnId) const
{
    return header->isVisible(columnId);
}

juce::String CuelistComponent::getCellText(int row, int columnId) const
{
    return rows.text(row, columnId);
}

// Editing copy.

void CuelistComponent::openCuelist(int cuelistId)
{
    // Opened again, the cuelist changes nothing: not its copy, not what is on stage.
    if (copy.standsFor(cuelistId))
        return;
    // Edits that could not be saved stay: the cuelist asked for is not loaded over them.
    if (!saveChanges())
        return;
    loadCuelist(cuelistId);
}

void CuelistComponent::loadCuelist(int cuelistId)
{
    loading = true;
    // The cuelist that plays leaves the stage as Stop takes it off. Left running or
    // waiting, the layer would go on at a position in cues it no longer has; an
    // ended one would start the new cuelist by itself.
    if (layer != nullptr)
    {
        const juce::ScopedLock sl(engineCritSect);
        const auto state = layer->cuelistState;
        if (state == cuelistRunning || state == cuelistPaused || state == cuelistWaitingForTrigger ||
            state == cuelistEndReached)
            layer->stopCuelist();
    }
    rows.clear();
    numRows = 0;
    copy.makeFrom(cuelistId);

    syncWithDb(false);
    showUsedTimings();

    showTitle();

    loading = false;
    for (auto* b : {deleteBtn, editBtn, saveBtn})
        b->setEnabled(false);
    table->deselectAllRows();
    modified = false;
}

void CuelistComponent::showTitle()
{
    const int stored = copy.storedId();
    if (auto* window = dynamic_cast<juce::DocumentWindow*>(getTopLevelComponent()))
        window->setName("[" + TRANS("Cuelist") + "] '" +
                        (stored > 0 ? CuelistModel(stored).getName() : juce::String()) + "'");
}

bool CuelistComponent::saveChanges()
{
    if (!modified)
        return true;
    if (!PromptService::askYesNo(TRANS("Save cuelist"),
                                 TRANS("Do you want to save changes made to this cuelist?"),
                                 PromptRequest::Icon::none))
        return true;
    if (!copy.saveBack())
    {
        if (copy.storedId() <= 0)
        {
            showStoredGone();
            CueCellDialogs::showError(TRANS("This cuelist has been deleted from the library. Use "
                                            "'save as cuelist...' to store it as a new cuelist."));
        }
        else
            tellNotSaved();
        return false;
    }
    modified = false;
    saveBtn->setEnabled(false);
    if (savedListener != nullptr)
        savedListener->cuelistSaved(copy.storedId());
    return true;
}

void CuelistComponent::tellNotSaved()
{
    const auto text = TRANS("The cuelist could not be saved.");
    // One box an action: "Show in use" has said why already.
    if (auto* db = TalvoDatabase::getInstanceWithoutCreating(); db != nullptr && db->inUseToldInThisAction())
        TermMsg("Error: " + text);
    else
        CueCellDialogs::showError(text);
}

void CuelistComponent::showStoredGone()
{
    // The cues stay, unsaved, as a new cuelist: only "save as" can store them.
    saveBtn->setEnabled(false);
    showTitle();
}

bool CuelistComponent::saveAsNewCuelist(const juce::String& name, const juce::String& folder, int number)
{
    if (!copy.saveAsNew(name, folder, number))
    {
        tellNotSaved();
        return false;
    }
    showTitle();
    modified = false;
    saveBtn->setEnabled(false);
    return true;
}

bool CuelistComponent::addNewCue(const LookModel& look)
{
    if (look.id <= 0 || copy.copyId() <= 0)
        return false;
    CueModel cue;
    if (!cue.createCue(copy.copyId(), look.id))
        return false;
    CuelistModel(copy.copyId()).moveCue(cue.id, 9999999);
    return true;
}

// Rows.

void CuelistComponent::syncWithDb(bool timingsOnly)
{
    // The rows re-sort by number and come and go: the selection stays with its cues.
    const auto selectedCues = selectedCueIds();

    cues = copy.copyId() > 0 ? CuelistModel(copy.copyId()).getCues() : std::vector<CueModel>{};
    numRows = (int)cues.size();
    rows.rebuild(cues);
    table->updateContent();
    juce::SparseSet<int> reselected;
    for (int row = 0; row < numRows; ++row)
        if (std::find(selectedCues.begin(), selectedCues.end(), rows.cueId(row)) != selectedCues.end())
            reselected.addRange({row, row + 1});
    table->setSelectedRows(reselected, juce::dontSendNotification);
    table->repaint();

    if (layer != nullptr)
    {
        if (!timingsOnly)
        {
            auto list = copy.copyId() > 0
                            ? CuelistRenderer(layer->engine).renderCuelist(CuelistModel(copy.copyId()))
                            : SnapshotCuelist{};
            // A cuelist opened starts over; an edit of the one open (or of any look it
            // plays) leaves the layer where it stands, its cues found again by id.
            if (loading)
                layer->loadCuelist(list);
            else
                layer->updateCuelist(list);
            // The rows moved under a paused layer: the highlight goes back to its cue,
            // the one Go plays.
            const juce::ScopedLock sl(engineCritSect);
            if (layer->cuelistState == cuelistPaused)
                engineChangedFlag = true;
        }
        else
        {
            SnapshotCuelist list;
            {
                const juce::ScopedLock sl(engineCritSect);
                list = layer->cuelist;
            }
            CueTableRows::copyCategoryTimings(cues, list);
            layer->updateCuelist(list);
        }
    }
    if (timeline != nullptr)
    {
        timeline->loadFromEngineLayer(copy.copyId(), layer);
        timeline->setCurrentEvents(table->getSelectedRows(), CueTableColumns::categoryOf(lastColumn));
    }
}

bool CuelistComponent::belongsToCopy(const char* tableName, int id) const
{
    const juce::String t(tableName);
    if (t == "Cues")
        return rows.containsCue(id) || CueModel(id).getIntField("CuelistID") == copy.copyId();
    if (t == "AudioEvents")
        return AudioEventModel(id).getIntField("CuelistID") == copy.copyId();
    return false;
}

bool CuelistComponent::belongsToOtherCuelist(const char* tableName, int id) const
{
    const juce::String t(tableName);
    if (t == "Cues" && rows.containsCue(id))
        return false;
    // A row that is gone names no cuelist (0).
    int cuelistId = 0;
    if (t == "Cues")
        cuelistId = CueModel(id).getIntField("CuelistID");
    else if (t == "AudioEvents")
        cuelistId = AudioEventModel(id).getIntField("CuelistID");
    return cuelistId > 0 && cuelistId != copy.copyId();
}

void CuelistComponent::dbChanged(const char* tableName, int id, DbChangeType type)
{
    if (loading)
        return;
    const juce::String t(tableName);
    if (t == "Cuelists")
    {
        // A rename in the library: the copy takes the name (that write comes back
        // here), which the title and the timeline then show. Not an edit to save.
        if (id == copy.storedId())
            copy.followStoredName();
        else if (id == copy.copyId())
        {
            syncWithDb(false);
            showTitle();
        }
        return;
    }
    if (t != "Tweaks" && t != "Cues" && t != "AudioEvents")
        return;
    // Deleting a cuelist reports only its cues going.
    if (t == "Cues" && copy.storedId() > 0 && !copy.followStoredRow())
        showStoredGone();
    // A cue or audio event of another cuelist (the stored one, as a save writes it
    // back) changes nothing the copy plays: rebuilding would start the layer over.
    if (belongsToOtherCuelist(tableName, id))
        return;
    // Any look of the show may be played here: the rows are rebuilt for a change of
    // any of them, but only a change of the copy's own rows is an edit of the cuelist.
    const bool ownRow = belongsToCopy(tableName, id);
    syncWithDb(type == dbChangeInterim);
    if (ownRow)
        afterEdit();
}

void CuelistComponent::afterEdit()
{
    if (copy.storedId() > 0)
    {
        saveBtn->setEnabled(true);
        modified = true;
    }
}

std::vector<int> CuelistComponent::selectedRows() const
{
    std::vector<int> selected;
    const auto set = table->getSelectedRows();
    for (int i = 0; i < set.size(); ++i)
        if (set[i] >= 0 && set[i] < numRows)
            selected.push_back(set[i]);
    return selected;
}

std::vector<int> CuelistComponent::selectedCueIds() const
{
    std::vector<int> ids;
    for (int row : selectedRows())
        ids.push_back(rows.cueId(row));
    return ids;
}

// Drawing.

void CuelistComponent::resized()
{
    toolbar->setBounds(0, 0, getWidth(), 30);
    table->setBounds(0, 30, getWidth(), juce::jmax(0, getHeight() - 30));
}

void CuelistComponent::lookAndFeelChanged()
{
    colour = lighterColour;
    repaint();
}

void CuelistComponent::paintRowBackground(juce::Graphics& g, int, int, int, bool selected)
{
    if (selected)
        g.fillAll(textColour);
}

void CuelistComponent::paintCell(juce::Graphics& g, int row, int columnId, int width, int height,
                                 bool selected)
{
    if (row < 0 || columnId < 1 || columnId > CueTableColumns::numColumns || width > 10000 ||
        height > 10000 || row >= rows.size())
        return;
    const bool clickedColumn = selected && columnId == lastColumn;
    if (clickedColumn)
        g.fillAll(textInvColour);
    g.setColour(selected ? darkestColour : darkerColour);
    g.drawRect(0, 0, width, height, 1);
    g.setColour(selected && !clickedColumn ? textInvColour : textColour);
    g.setFont(AppFonts::arial(defFontSz));
    g.drawText(rows.text(row, columnId), 2, 0, width - 4, height, juce::Justification::centredLeft, true);
    if (const auto y = drop.markerY(row, numRows, height))
    {
        g.setColour(textColour);
        g.fillRect(0, *y, width, 6);
    }
}

// Clicks, wheel, timer.

void CuelistComponent::cellClicked(int row, int columnId, const juce::MouseEvent&)
{
    audioEventSelected = false;
    if (timeline != nullptr)
    {
        timeline->hasSelectedAudioEvent = false;
        timeline->repaint();
    }
    if (wheelEditsPending)
        timerCallback();
    if (timeline != nullptr)
        timeline->setCurrentEvents(table->getSelectedRows(), CueTableColumns::categoryOf(columnId));

    // The layer's own jump: it stops the running fades, tells the observers and does
    // nothing for a row its cuelist does not have.
    if (table->getNumSelectedRows() == 1 && layer != nullptr)
        layer->gotoCue(row, playImmediate);
    deleteBtn->setEnabled(true);
    editBtn->setEnabled(true);

    if (columnId == lastColumn && row >= 0 && row < rows.size() && rows.cueId(row) == lastCueId)
        return;
    if (row >= 0 && row < rows.size())
    {
        lastCueId = rows.cueId(row);
        if (links != nullptr)
            links->selectLookInLibrary(cues[(size_t)row].getIntField("LookID"));
    }
    lastRow = row;
    lastColumn = columnId;
    table->repaint();
}

void CuelistComponent::boxScrolled(float wheelDelta)
{
    const float step = wheelDelta / 10.0f;
    rows.turnWheel(selectedRows(), lastColumn, step);
    table->repaint();
    wheelEditsPending = true;
}

void CuelistComponent::timerCallback()
{
    // The highlight follows the playing cue, but not under a question or dialog: the
    // rows it shows are the ones the operator is answering for. The change waits and
    // the highlight catches up once the dialog has closed.
    if (layer != nullptr && !ModalLoop::dialogIsOpen() && engineChangedFlag.exchange(false))
    {
        if (timeline != nullptr)
            timeline->repaint();
        int current = 0;
        {
            const juce::ScopedLock sl(engineCritSect);
            current = TimelineLayout::cueAtPosition(layer->currentCue, layer->nextCue, layer->cueCountdown);
        }
        if (current >= 0 && current < numRows)
        {
            table->selectRow(current, false, true);
            if (timeline != nullptr)
                timeline->setCurrentEvents(table->getSelectedRows(), CueTableColumns::categoryOf(lastColumn));
        }
    }
    if (wheelEditsPending)
    {
        wheelEditsPending = false;
        rows.writeWheelEdits();
    }
}

void CuelistComponent::engineChanged(EngineObservable*, CuelistState, CuelistReason, unsigned int)
{
    engineChangedFlag = true;
}

void CuelistComponent::timelineChanged(TimelineEv ev, int row)
{
    if (ev == timelineAudioSelected)
    {
        audioEventSelected = true;
        deleteBtn->setEnabled(true);
        table->deselectAllRows();
    }
    else if (ev == timelineAudioSelectionCleared)
        audioEventSelected = false;
    else if (ev == timelineCueClicked && row >= 0 && row < numRows)
    {
        table->selectRow(row);
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        const juce::MouseEvent e(source, {}, juce::ModifierKeys::currentModifiers, 1.0f, 0.0f, 0.0f, 0.0f,
                                 0.0f, this, this, juce::Time::getCurrentTime(), {},
                                 juce::Time::getCurrentTime(), 1, false);
        cellClicked(row, CueTableColumns::number, e);
    }
}

// Dialogs.

void CuelistComponent::cellDoubleClicked(int row, int columnId, const juce::MouseEvent&)
{
    if (row < 0 || row >= numRows)
        return;
    const auto selected = selectedRows();
    if (selected.empty())
        return;
    // The dialogs write the cues selected now, by id, whatever rows move while they are open.
    CueCellDialogs dialogs(copy.copyId(), selectedCueIds());
    const auto current = getCellText(selected.front(), columnId);
    bool rebuild = false;
    if (columnId == CueTableColumns::number)
        rebuild = dialogs.editNumber(current);
    else if (columnId == CueTableColumns::look)
        rebuild = dialogs.editLook();
    else if (columnId == CueTableColumns::description)
        rebuild = dialogs.editDescription(current);
    else if (columnId == CueTableColumns::trigger)
        dialogs.editTrigger(getTopLevelComponent());
    else if (columnId == CueTableColumns::finishAction)
        rebuild = dialogs.editFinishAction();
    else if (CueTableColumns::isTimingColumn(columnId))
        dialogs.editTiming(columnId, current);
    if (rebuild)
        syncWithDb(false);
}

// Toolbar.

void CuelistComponent::buttonClicked(juce::Button* b)
{
    if (b == audioBtn)
    {
        if (timeline != nullptr)
        {
            timeline->showAudioLane = audioBtn->getToggleState();
            timeline->resized();
            timeline->repaint();
        }
    }
    else if (b == deleteBtn)
        deleteSelected();
    else if (b == editBtn)
        editCueInProgrammer();
    else if (b == timingBtn)
        showTimingsMenu();
    else if (b == saveBtn)
        saveChanges();
    else if (b == saveAsBtn)
        saveAsDialog();
    else if (b == helpBtn)
        HtmlHelpWindow::show(table.get(), "ClHelp.html", 600, 350, TRANS("Help"));
}

void CuelistComponent::deleteSelected()
{
    if (audioEventSelected && timeline != nullptr)
    {
        // The event selected now, by id: the timeline's list may be rebuilt under the question.
        int eventId = 0;
        const auto& events = timeline->getAudioEvents();
        if (timeline->selectedAudioEvent >= 0 && timeline->selectedAudioEvent < (int)events.size())
            eventId = events[(size_t)timeline->selectedAudioEvent]->id;
        if (!PromptService::askYesNo(TRANS("Delete audio event"),
                                     TRANS("Do you want to delete the selected audio event?"),
                                     PromptRequest::Icon::none))
            return;
        if (eventId > 0)
            AudioEventModel(eventId).deleteAudioEvent();
        timeline->initAudioEvents();
        timeline->hasSelectedAudioEvent = false;
        audioEventSelected = false;
        timeline->repaint();
        return;
    }
    if (lastCueId == 0)
    {
        PromptService::showMessage(TRANS("Delete cues"),
                                   TRANS("Select at least one cue in the table first!"));
        return;
    }
    // The cues selected when "delete..." was pressed, by id: the rows may move while
    // the question is open.
    const auto chosen = selectedCueIds();
    if (!PromptService::askYesNo(TRANS("Delete cues"), TRANS("Do you want to delete the selected cues?"),
                                 PromptRequest::Icon::none))
        return;
    {
        const HeldNotifications hold;
        for (int id : chosen)
            if (rows.containsCue(id)) // not gone from the copy meanwhile
                CueModel(id).deleteCue();
    }
    syncWithDb(false);
    table->deselectAllRows();
    deleteBtn->setEnabled(false);
    editBtn->setEnabled(false);
    afterEdit();
}

void CuelistComponent::editCueInProgrammer()
{
    if (audioEventSelected || lastCueId == 0 || numRows == 0)
    {
        PromptService::showMessage(TRANS("Edit cue"), TRANS("Select a cue in the table first!"));
        return;
    }
    const auto selected = selectedRows();
    const int row = selected.empty() ? 0 : selected.front();
    if (links != nullptr)
        links->openLook(cues[(size_t)row].getIntField("LookID"));
}

void CuelistComponent::showAllTimings(bool show)
{
    header->showAll(show);
}

void CuelistComponent::showUsedTimings()
{
    header->showUsed(rows.columns());
}

void CuelistComponent::toggleCategoryColumns(int category)
{
    header->toggleCategory(category);
}

void CuelistComponent::showTimingsMenu()
{
    auto menu = header->menu();
    menu.setLookAndFeel(&getLookAndFeel());
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(timingBtn).withStandardItemHeight(20),
                       [safe = juce::Component::SafePointer<CuelistComponent>(this)](int item)
                       {
                           if (safe != nullptr)
                               safe->header->apply(item, safe->rows.columns());
                       });
}

void CuelistComponent::saveAsDialog()
{
    if (const auto details = CueCellDialogs::askNewCuelist())
        saveAsNewCuelist(details->name, details->folder, details->number);
}

// Cues dropped from the library.

bool CuelistComponent::isInterestedInDragSource(const SourceDetails& details)
{
    return CueTableDrop::accepts(details);
}

void CuelistComponent::itemDragMove(const SourceDetails& details)
{
    if (!CueTableDrop::accepts(details))
        return;
    drop.move(*table, table->getLocalPoint(this, details.localPosition));
    table->repaint();
}

void CuelistComponent::itemDragExit(const SourceDetails&)
{
    drop.clear();
    table->repaint();
}

void CuelistComponent::itemDropped(const SourceDetails& details)
{
    const auto items = links != nullptr ? links->selectedLibraryItems() : std::nullopt;
    if (items && CueTableDrop::accepts(details) && copy.copyId() > 0 && drop.getRow() >= 0)
    {
        drop.insert(copy.copyId(), *items);
        table->deselectAllRows();
    }
    drop.clear();
    table->repaint();
}
