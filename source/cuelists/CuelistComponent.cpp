#include "cuelists/CuelistComponent.h"

#include "base/PromptService.h"
#include "cuelists/CueEditParsing.h"
#include "cuelists/CuelistEditorLinks.h"
#include "cuelists/SavedCuelistListener.h"
#include "cuelists/Timeline.h"
#include "cuelists/TimelineLayout.h"
#include "database/AudioEventModel.h"
#include "database/CuelistModel.h"
#include "database/LookModel.h"
#include "database/TalvoDatabase.h"
#include "database/ThingModel.h"
#include "database/TriggerModel.h"
#include "engine/EngineLocks.h"
#include "rendering/CuelistRenderer.h"
#include "ui/AppFonts.h"
#include "ui/ColourScheme.h"
#include "ui/EventWindow.h"
#include "ui/HtmlHelpWindow.h"
#include "ui/ModalLoop.h"

namespace
{
TalvoDatabase& db()
{
    return *TalvoDatabase::getInstance();
}
} // namespace

CuelistComponent::CuelistComponent(DmxEngineLayer* l, Timeline* t, CuelistEditorLinks* editorLinks)
    : ColouredBox(lighterColour), layer(l), timeline(t), links(editorLinks)
{
    playImmediate = ThingModel().getIntThing("CuelistPlayImmediate", 0) == 1;
    db().addObs(this);
    if (layer != nullptr)
        layer->addEngineObs(this);
    if (timeline != nullptr)
        timeline->addTimelineObs(this);

    table = std::make_unique<TalvoTableListBox>("cuelist", this);
    table->setHeaderHeight(18);
    table->listener = this;
    auto& header = table->getHeader();
    const int flags = juce::TableHeaderComponent::visible | juce::TableHeaderComponent::resizable |
                      juce::TableHeaderComponent::draggable | juce::TableHeaderComponent::appearsOnColumnMenu;
    for (int id = 1; id <= CueTableColumns::numColumns; ++id)
    {
        const bool wide = id == CueTableColumns::description;
        header.addColumn(TRANS(CueTableColumns::title(id)), id, id == 1 ? 100 : (wide ? 300 : 200), 30,
                         wide ? 600 : 400, flags);
        if (id >= CueTableColumns::firstCategoryColumn)
            header.setColumnVisible(id, false);
    }
    header.setStretchToFitActive(true);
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
    db().removeObs(this);
    if (timeline != nullptr)
        timeline->removeTimelineObs(this);
    if (editCuelistId > 0)
    {
        loading = true;
        CuelistModel(editCuelistId).deleteCuelist();
    }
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
    return table->getHeader().isColumnVisible(columnId);
}

juce::String CuelistComponent::getCellText(int row, int columnId) const
{
    if (columnId < 1 || columnId > CueTableColumns::numColumns)
        return {};
    const auto& texts = cellTexts[(size_t)columnId - 1];
    return row >= 0 && row < texts.size() ? texts[row] : juce::String();
}

// Editing copy.

void CuelistComponent::loadCuelist(int cuelistId)
{
    loading = true;
    if (editCuelistId > 0)
        CuelistModel(editCuelistId).deleteCuelist();
    editCuelistId = -1;
    for (auto& column : cellTexts)
        column.clear();
    cueIds.clear();
    numRows = 0;
    storedCuelistId = cuelistId;

    db().execQuery("INSERT INTO Cuelists(Name, IsTemp) VALUES('TEMP FOR EDITING', 1)");
    const int copyId = db().lastStatementSucceeded() ? db().lastInsertId() : 0;
    if (copyId > 0)
    {
        CuelistModel copy(copyId);
        if (cuelistId > 0)
            copy.pasteCuelist(CuelistModel(cuelistId));
        editCuelistId = copyId;
    }
    else
        storedCuelistId = -1; // nothing to edit: the editor stays empty

    syncWithDb(false);
    showUsedTimings();

    if (auto* window = dynamic_cast<juce::DocumentWindow*>(getTopLevelComponent()))
        window->setName("[" + TRANS("Cuelist") + "] '" +
                        (storedCuelistId > 0 ? CuelistModel(storedCuelistId).getName() : juce::String()) +
                        "'");

    loading = false;
    for (auto* b : {deleteBtn, editBtn, saveBtn})
        b->setEnabled(false);
    table->deselectAllRows();
    modified = false;
}

void CuelistComponent::saveChanges()
{
    if (!modified)
        return;
    if (!PromptService::askYesNo(TRANS("Save cuelist"),
                                 TRANS("Do you want to save changes made to this cuelist?"),
                                 PromptRequest::Icon::none))
        return;
    if (!CuelistModel(storedCuelistId).pasteCuelist(CuelistModel(editCuelistId)))
    {
        showError(TRANS("The cuelist could not be saved."));
        return;
    }
    modified = false;
    saveBtn->setEnabled(false);
    if (savedListener != nullptr)
        savedListener->cuelistSaved(storedCuelistId);
}

bool CuelistComponent::saveAsNewCuelist(const juce::String& name, const juce::String& folder, int number)
{
    CuelistModel created;
    if (!created.createCuelist(name, folder, number) || !created.pasteCuelist(CuelistModel(editCuelistId)))
    {
        if (created.id > 0)
            created.deleteCuelist();
        showError(TRANS("The cuelist could not be saved."));
        return false;
    }
    created.setStringField("Name", name);
    loadCuelist(created.id);
    return true;
}

bool CuelistComponent::addNewCue(const LookModel& look)
{
    if (look.id <= 0 || editCuelistId <= 0)
        return false;
    CueModel cue;
    if (!cue.createCue(editCuelistId, look.id))
        return false;
    CuelistModel(editCuelistId).moveCue(cue.id, 9999999);
    return true;
}

// Rows.

void CuelistComponent::syncWithDb(bool timingsOnly)
{
    for (auto& column : cellTexts)
        column.clear();
    cueIds.clear();
    fadeInValues.clear();
    fadeOutValues.clear();
    holdValues.clear();
    fadeInPending.clear();
    fadeOutPending.clear();
    holdPending.clear();

    cues = editCuelistId > 0 ? CuelistModel(editCuelistId).getCues() : std::vector<CueModel>{};
    numRows = (int)cues.size();
    for (const auto& cue : cues)
    {
        cellTexts[0].add(cue.getNumberAsText());
        cellTexts[1].add(cue.getLook().getStringField("Name"));
        cellTexts[2].add(cue.getName());
        juce::StringArray triggers;
        for (const auto& t : cue.getTriggers())
            triggers.add(t.getTriggerAsText());
        cellTexts[3].add(triggers.isEmpty() ? TRANS("none") : triggers.joinIntoString(" | "));
        cellTexts[4].add(cue.getFinishAction() == 0 ? TRANS("Run next cue") : TRANS("Stop cuelist"));
        const auto timings = cue.getTimings();
        for (int id = CueTableColumns::fadeIn; id <= CueTableColumns::numColumns; ++id)
        {
            const auto it = timings.find(CueTableColumns::dbColumn(id));
            const float v = it != timings.end() ? it->second : 0.0f;
            cellTexts[(size_t)id - 1].add(
                CueTableColumns::timingText(v, CueTableColumns::timingPart(id) == 2));
        }
        cueIds.push_back(cue.id);
        fadeInValues.push_back(timings.count("FadeInTime") ? timings.at("FadeInTime") : 0.0f);
        fadeOutValues.push_back(timings.count("FadeOutTime") ? timings.at("FadeOutTime") : 0.0f);
        holdValues.push_back(timings.count("HoldTime") ? timings.at("HoldTime") : 0.0f);
        fadeInPending.push_back(false);
        fadeOutPending.push_back(false);
        holdPending.push_back(false);
    }
    table->updateContent();
    table->repaint();

    if (layer != nullptr)
    {
        if (!timingsOnly)
            layer->loadCuelist(editCuelistId > 0
                                   ? CuelistRenderer(layer->engine).renderCuelist(CuelistModel(editCuelistId))
                                   : SnapshotCuelist{});
        else
        {
            SnapshotCuelist list;
            {
                const juce::ScopedLock sl(engineCritSect);
                list = layer->cuelist;
            }
            for (size_t i = 0; i < list.cues.size() && i < cues.size(); ++i)
            {
                const auto timings = cues[i].getCategoryTimings();
                auto& entries = list.cues[i].timings;
                entries.resize((size_t)numChannelCategories);
                for (int c = 0; c < numChannelCategories; ++c)
                {
                    const auto& t = timings[(size_t)c];
                    entries[(size_t)c] = {c, t.inMs, t.holdMs, t.outMs, t.timed ? 1 : 0};
                }
            }
            layer->updateCuelist(list);
        }
    }
    if (timeline != nullptr)
    {
        timeline->loadFromEngineLayer(editCuelistId, layer);
        timeline->setCurrentEvents(table->getSelectedRows(), CueTableColumns::categoryOf(lastColumn));
    }
}

bool CuelistComponent::belongsToCopy(const char* tableName, int id) const
{
    const juce::String t(tableName);
    if (t == "Cues")
        return std::find(cueIds.begin(), cueIds.end(), id) != cueIds.end() ||
               CueModel(id).getIntField("CuelistID") == editCuelistId;
    if (t == "AudioEvents")
        return AudioEventModel(id).getIntField("CuelistID") == editCuelistId;
    return false;
}

bool CuelistComponent::belongsToOtherCuelist(const char* tableName, int id) const
{
    const juce::String t(tableName);
    if (t == "Cues" && std::find(cueIds.begin(), cueIds.end(), id) != cueIds.end())
        return false;
    // A row that is gone names no cuelist (0).
    int cuelistId = 0;
    if (t == "Cues")
        cuelistId = CueModel(id).getIntField("CuelistID");
    else if (t == "AudioEvents")
        cuelistId = AudioEventModel(id).getIntField("CuelistID");
    return cuelistId > 0 && cuelistId != editCuelistId;
}

void CuelistComponent::dbChanged(const char* tableName, int id, DbChangeType type)
{
    if (loading)
        return;
    const juce::String t(tableName);
    if (t != "Tweaks" && t != "Cues" && t != "AudioEvents")
        return;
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
    if (storedCuelistId > 0)
    {
        saveBtn->setEnabled(true);
        modified = true;
    }
}

std::vector<int> CuelistComponent::selectedRows() const
{
    std::vector<int> rows;
    const auto set = table->getSelectedRows();
    for (int i = 0; i < set.size(); ++i)
        if (set[i] >= 0 && set[i] < numRows)
            rows.push_back(set[i]);
    return rows;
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
        height > 10000 || row >= cellTexts[(size_t)columnId - 1].size())
        return;
    const bool clickedColumn = selected && columnId == lastColumn;
    if (clickedColumn)
        g.fillAll(textInvColour);
    g.setColour(selected ? darkestColour : darkerColour);
    g.drawRect(0, 0, width, height, 1);
    g.setColour(selected && !clickedColumn ? textInvColour : textColour);
    g.setFont(AppFonts::arial(defFontSz));
    g.drawText(cellTexts[(size_t)columnId - 1][row], 2, 0, width - 4, height,
               juce::Justification::centredLeft, true);
    if (dropRow == row || (dropRow >= numRows && row == numRows - 1))
    {
        g.setColour(textColour);
        g.fillRect(0, dropRow == row ? 0 : height - 6, width, 6);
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

    if (table->getNumSelectedRows() == 1 && layer != nullptr)
    {
        const juce::ScopedLock sl(engineCritSect);
        if (row >= 0 && row < (int)layer->cuelist.cues.size())
        {
            // Jump through the layer's own step: it stops the running fades, positions
            // the cuelist at the cue and tells the observers.
            layer->nextCue = row - 1;
            layer->cueCountdown = 0;
            layer->gotoNextCue(playImmediate);
        }
    }
    deleteBtn->setEnabled(true);
    editBtn->setEnabled(true);

    if (columnId == lastColumn && row >= 0 && row < (int)cueIds.size() && cueIds[(size_t)row] == lastCueId)
        return;
    if (row >= 0 && row < (int)cueIds.size())
    {
        lastCueId = cueIds[(size_t)row];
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
    for (int row : selectedRows())
    {
        const auto r = (size_t)row;
        auto edit = [&](std::vector<float>& values, std::vector<bool>& pending, int columnId)
        {
            values[r] = std::max(0.0f, values[r] + step);
            cellTexts[(size_t)columnId - 1].set(row, juce::String(values[r], 2));
            pending[r] = true;
        };
        if (lastColumn == CueTableColumns::fadeIn)
            edit(fadeInValues, fadeInPending, CueTableColumns::fadeIn);
        else if (lastColumn == CueTableColumns::hold)
            edit(holdValues, holdPending, CueTableColumns::hold);
        else if (lastColumn == CueTableColumns::fadeOut)
            edit(fadeOutValues, fadeOutPending, CueTableColumns::fadeOut);
    }
    table->repaint();
    wheelEditsPending = true;
}

void CuelistComponent::timerCallback()
{
    if (engineChangedFlag.exchange(false) && layer != nullptr)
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
        // Every row turned by the wheel is written, also one deselected meanwhile.
        db().startTransaction();
        for (size_t r = 0; r < cueIds.size(); ++r)
        {
            CueModel cue(cueIds[r]);
            if (fadeInPending[r])
                cue.setFloatField("FadeInTime", fadeInValues[r], dbChangeInterim);
            if (holdPending[r])
                cue.setFloatField("HoldTime", holdValues[r], dbChangeInterim);
            if (fadeOutPending[r])
                cue.setFloatField("FadeOutTime", fadeOutValues[r], dbChangeInterim);
            fadeInPending[r] = holdPending[r] = fadeOutPending[r] = false;
        }
        db().endTransaction();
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

void CuelistComponent::showError(const juce::String& text)
{
    PromptService::showMessage(TRANS("Error"), text);
}

void CuelistComponent::cellDoubleClicked(int row, int columnId, const juce::MouseEvent&)
{
    if (row < 0 || row >= numRows)
        return;
    if (columnId == CueTableColumns::number)
        editNumber();
    else if (columnId == CueTableColumns::look)
        editLook();
    else if (columnId == CueTableColumns::description)
        editDescription();
    else if (columnId == CueTableColumns::trigger)
        editTrigger();
    else if (columnId == CueTableColumns::finishAction)
        editFinishAction();
    else if (CueTableColumns::isTimingColumn(columnId))
        editTiming(columnId);
}

namespace
{
// A form of one text field holding `text`; the typed text, or nothing on Cancel.
std::optional<juce::String> askText(const juce::String& title, const juce::String& message,
                                    const juce::String& field, const juce::String& text,
                                    juce::StringArray buttons = {}, int* answer = nullptr)
{
    PromptRequest form;
    form.title = title;
    form.text = message;
    form.fields.push_back({field, {}, text});
    if (!buttons.isEmpty())
    {
        form.buttons = buttons;
        const int a = PromptService::showForm(form);
        if (answer != nullptr)
            *answer = a;
        if (a == buttons.size() - 1)
            return std::nullopt;
        return form.fieldText(field);
    }
    if (!PromptService::runForm(form))
        return std::nullopt;
    return form.fieldText(field);
}
} // namespace

void CuelistComponent::editNumber()
{
    const auto rows = selectedRows();
    if (rows.empty())
        return;
    const auto typed = askText(TRANS("Cue No"), TRANS("Enter a cue number:"), "Cue number",
                               getCellText(rows.front(), CueTableColumns::number));
    if (!typed)
        return;
    const auto number = CueEditParsing::cueNumber(*typed);
    if (!number)
    {
        showError(TRANS("Cue number not recognised - try again."));
        return;
    }
    for (int row : rows)
    {
        const auto taken =
            db().readRows<int>("SELECT CueID FROM Cues WHERE CuelistID=? AND NumberMajor=? AND NumberMinor=?",
                               {editCuelistId, number->first, number->second},
                               [](const CppSQLite3Query& q) { return q.getIntField(0); });
        if (!db().lastStatementSucceeded())
            return;
        if (!taken.empty())
        {
            showError(TRANS("Cue number already in use - please try again."));
            continue;
        }
        CueModel cue(cueIds[(size_t)row]);
        cue.setIntField("NumberMajor", number->first);
        cue.setIntField("NumberMinor", number->second);
        syncWithDb(false);
    }
}

void CuelistComponent::editLook()
{
    const auto rows = selectedRows();
    if (rows.empty())
        return;
    const auto looks = db().getLooks();
    if (looks.empty())
        return;
    const auto typed =
        askText(TRANS("Cue"), TRANS("Choose a cue:"), "Cues", looks.front().getStringField("Name"));
    if (!typed)
        return;
    int lookId = 0;
    for (const auto& l : looks)
        if (l.getStringField("Name") == *typed)
            lookId = l.id; // with duplicate names the last one wins
    if (lookId == 0)
    {
        showError(TRANS("There is no cue of that name."));
        return;
    }
    db().startTransaction();
    for (int row : rows)
        CueModel(cueIds[(size_t)row]).setIntField("LookID", lookId);
    db().endTransaction();
    syncWithDb(false);
}

void CuelistComponent::editDescription()
{
    const auto rows = selectedRows();
    if (rows.empty())
        return;
    const auto typed = askText(TRANS("Description"), TRANS("Enter a description:"), "Cue description",
                               getCellText(rows.front(), CueTableColumns::description));
    if (!typed)
        return;
    db().startTransaction();
    for (size_t i = 0; i < rows.size(); ++i)
        CueModel(cueIds[(size_t)rows[i]])
            .setStringField("Name", rows.size() >= 2 ? *typed + " " + juce::String((int)i + 1) : *typed);
    db().endTransaction();
    syncWithDb(false);
}

void CuelistComponent::editTrigger()
{
    const auto rows = selectedRows();
    if (rows.empty())
        return;
    std::vector<CueModel> models;
    for (int row : rows)
        models.emplace_back(cueIds[(size_t)row]);
    std::vector<DbModel*> items;
    for (auto& m : models)
        items.push_back(&m);
    auto window = std::make_unique<EventWindow>(items, false);
    window->centreAroundComponent(getTopLevelComponent(), 400, 250);
    ModalLoop::run(*window);
}

void CuelistComponent::editFinishAction()
{
    const auto rows = selectedRows();
    if (rows.empty())
        return;
    PromptRequest choice;
    choice.title = TRANS("Action when done");
    choice.text = TRANS("Action to perform when this cue has played:");
    choice.buttons = {TRANS("Run next cue"), TRANS("Stop cuelist"), TRANS("Cancel")};
    const int answer = PromptService::show(choice);
    if (answer != 0 && answer != 1)
        return;
    db().startTransaction();
    for (int row : rows)
        CueModel(cueIds[(size_t)row]).setIntField("FinishAction", answer);
    db().endTransaction();
    syncWithDb(false);
}

void CuelistComponent::editTiming(int columnId)
{
    const auto rows = selectedRows();
    if (rows.empty())
        return;
    const int part = CueTableColumns::timingPart(columnId);
    const bool general = columnId <= CueTableColumns::fadeOut;
    static const char* const messages[] = {
        "Enter a fade in time:", "Enter a hold time:", "Enter a fade out time:"};
    static const char* const categoryMessages[] = {
        "Enter a fade in time (or clear the field to leave undefined):",
        "Enter a hold time (or clear the field to leave undefined):",
        "Enter a fade out time (or clear the field to leave undefined):"};
    static const char* const titles[] = {"In", "Hold", "Out"};
    static const char* const fields[] = {"Fade in", "Hold", "Fade out"};
    static const char* const notRecognised[] = {"Fade in time not recognised - try again.",
                                                "Hold time not recognised - try again.",
                                                "Fade out time not recognised - try again."};
    const char* column = CueTableColumns::dbColumn(columnId);
    const auto current = getCellText(rows.front(), columnId);

    std::optional<juce::String> typed;
    if (general && part == 2)
    {
        int answer = 0;
        typed = askText(TRANS(titles[part]), TRANS(messages[part]), fields[part], current,
                        {TRANS("OK"), TRANS("No fade out"), TRANS("Cancel")}, &answer);
        if (answer == 1)
        {
            // "No fade out" is stored as -1.
            db().startTransaction();
            for (int row : rows)
                CueModel(cueIds[(size_t)row]).setFloatField(column, -1.0f, dbChangeInterim);
            db().endTransaction();
            return;
        }
    }
    else
        typed = askText(TRANS(titles[part]), TRANS(general ? messages[part] : categoryMessages[part]),
                        fields[part], current);
    if (!typed)
        return;

    const auto value = CueEditParsing::time(*typed);
    if (general)
    {
        if (!value)
        {
            showError(TRANS(notRecognised[part]));
            return;
        }
        db().startTransaction();
        for (int row : rows)
            CueModel(cueIds[(size_t)row])
                .setFloatField(column, *value, part == 2 ? dbChangeComplete : dbChangeInterim);
        db().endTransaction();
        return;
    }
    // A category time: a typed time sets it, a field without a number makes it follow
    // its default again; a number that is no time of 0 or more is refused.
    if (!value && CueEditParsing::startsWithNumber(*typed))
    {
        showError(TRANS(notRecognised[part]));
        return;
    }
    db().startTransaction();
    for (int row : rows)
    {
        CueModel cue(cueIds[(size_t)row]);
        if (value)
            cue.setFloatField(column, *value, dbChangeInterim);
        else
            cue.setFieldNull(column);
    }
    db().endTransaction();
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
        if (!PromptService::askYesNo(TRANS("Delete audio event"),
                                     TRANS("Do you want to delete the selected audio event?"),
                                     PromptRequest::Icon::none))
            return;
        const auto& events = timeline->getAudioEvents();
        if (timeline->selectedAudioEvent >= 0 && timeline->selectedAudioEvent < (int)events.size())
            AudioEventModel(events[(size_t)timeline->selectedAudioEvent]->id).deleteAudioEvent();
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
    if (!PromptService::askYesNo(TRANS("Delete cues"), TRANS("Do you want to delete the selected cues?"),
                                 PromptRequest::Icon::none))
        return;
    const auto rows = selectedRows();
    db().holdNotifications();
    for (int row : rows)
        CueModel(cueIds[(size_t)row]).deleteCue();
    db().releaseNotifications();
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
    const auto rows = selectedRows();
    const int row = rows.empty() ? 0 : rows.front();
    if (links != nullptr)
        links->openLook(cues[(size_t)row].getIntField("LookID"));
}

void CuelistComponent::showAllTimings(bool show)
{
    for (int id = CueTableColumns::firstCategoryColumn; id <= CueTableColumns::numColumns; ++id)
        table->getHeader().setColumnVisible(id, show);
}

void CuelistComponent::showUsedTimings()
{
    showAllTimings(false);
    for (int id : CueTableColumns::usedCategoryColumns(cellTexts))
        table->getHeader().setColumnVisible(id, true);
}

void CuelistComponent::toggleCategoryColumns(int category)
{
    const int first = CueTableColumns::firstCategoryColumn + (category - 1) * 3;
    const bool show = !isColumnVisible(first);
    for (int id = first; id < first + 3; ++id)
        table->getHeader().setColumnVisible(id, show);
}

void CuelistComponent::showTimingsMenu()
{
    juce::PopupMenu menu;
    menu.setLookAndFeel(&getLookAndFeel());
    menu.addItem(1, TRANS("Show All"));
    menu.addItem(2, TRANS("Show Used"));
    menu.addItem(3, TRANS("Hide All"));
    menu.addSeparator();
    static const char* const names[] = {"Position", "Colour", "Gobo",   "Focus",
                                        "Shape",    "Beam",   "Dimmer", "Control"};
    for (int c = 1; c <= 8; ++c)
        menu.addItem(c + 3, TRANS(names[c - 1]), true,
                     isColumnVisible(CueTableColumns::firstCategoryColumn + (c - 1) * 3));
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(timingBtn).withStandardItemHeight(20),
                       [safe = juce::Component::SafePointer<CuelistComponent>(this)](int item)
                       {
                           if (safe == nullptr || item == 0)
                               return;
                           if (item == 1)
                               safe->showAllTimings(true);
                           else if (item == 2)
                               safe->showUsedTimings();
                           else if (item == 3)
                               safe->showAllTimings(false);
                           else
                               safe->toggleCategoryColumns(item - 3);
                       });
}

void CuelistComponent::saveAsDialog()
{
    PromptRequest form;
    form.title = TRANS("Save contents as a new cuelist...");
    form.text = TRANS("Enter new cuelist details:");
    form.fields = {{"Cuelist name", TRANS("Name"), {}},
                   {"Cuelist number", TRANS("Number (optional)"), {}},
                   {"Cuelist folder", TRANS("Library folder (optional)"), {}}};
    if (!PromptService::runForm(form))
        return;
    const auto number = CueEditParsing::cuelistNumber(form.fieldText("Cuelist number").trim());
    if (!number)
    {
        showError(TRANS("Cuelist number not recognised - try again."));
        return;
    }
    saveAsNewCuelist(form.fieldText("Cuelist name"), form.fieldText("Cuelist folder"), *number);
}

// Cues dropped from the library.

bool CuelistComponent::isInterestedInDragSource(const SourceDetails& details)
{
    return details.description.toString() == "Cue";
}

void CuelistComponent::itemDragMove(const SourceDetails& details)
{
    if (details.description.toString() != "Cue")
        return;
    const auto p = table->getLocalPoint(this, details.localPosition);
    dropRow = p.x < 0 || p.x >= table->getWidth() ? -1 : table->getInsertionIndexForPosition(p.x, p.y);
    table->repaint();
}

void CuelistComponent::itemDragExit(const SourceDetails&)
{
    dropRow = -1;
    table->repaint();
}

void CuelistComponent::itemDropped(const SourceDetails& details)
{
    const auto items = links != nullptr ? links->selectedLibraryItems() : std::nullopt;
    if (items && details.description.toString() == "Cue" && editCuelistId > 0 && dropRow >= 0)
    {
        CuelistModel copy(editCuelistId);
        for (size_t i = 0; i < items->size(); ++i)
        {
            const int lookId = (*items)[i];
            if (lookId == -1)
                continue; // folders and roots still count in the positions
            CueModel cue;
            if (!cue.createCue(editCuelistId, lookId))
                continue;
            if (!copy.moveCue(cue.id, (unsigned)(dropRow + (int)i)))
            {
                copy.moveCue(cue.id, 9999999);
                PromptService::showMessage(
                    TRANS("Warning"), TRANS("No room to insert cue at requested position - added to end of "
                                            "cuelist instead. Please renumber your cues!"));
            }
        }
        table->deselectAllRows();
    }
    dropRow = -1;
    table->repaint();
}
