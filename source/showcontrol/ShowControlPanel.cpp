/*
 * Builds the show-control window's content and passes changes between its parts. Cells report
 * selection and open lanes here; the selection is copied to the prefs window, and lanes are
 * stacked in a holder shown as a tab. Snapshots are written from the buttons and faders and
 * recalled onto them, and saved looks or cuelists are matched against each bound cell, which is
 * then reloaded. Whether the prefs window is visible is the edit mode, so there is no separate
 * flag to keep in step.
 */
#include "showcontrol/ShowControlPanel.h"

#include "cuelists/Timeline.h"
#include "database/CuelistModel.h"
#include "database/LookModel.h"
#include "database/SnapshotModel.h"
#include "database/TalvoDatabase.h"
#include "database/ThingModel.h"
#include "engine/DmxEngine.h"
#include "engine/EngineLocks.h"
#include "showcontrol/ShowControlLayout.h"
#include "ui/ColourScheme.h"

ShowControlPanel::ShowControlPanel(DmxEngine& e, FeedbackSink& f) : engine(e), feedback(f)
{
    ThingModel things;
    const bool showTimeline = things.getIntThing("ShowTimelinePanel", 1) == 1;
    const bool showSnapshots = things.getIntThing("ShowSnapshotPanel", 1) == 1;
    midiLatching = things.getIntThing("MidiLatching", 0) == 1;

    // The prefs window comes first because isEditMode() dereferences it, and the parts built below
    // receive this panel as their context.
    prefs = std::make_unique<ShowPrefsWindow>();
    prefs->context = this;

    masters = std::make_unique<MasterControls>(*this, *this);
    // Closing the window switches the edit button off and notifies its listeners at once, so the
    // button doesn't stay on after the window is gone.
    prefs->onCloseButton = [this] { masters->editButton.setToggleState(false, juce::sendNotificationSync); };
    addAndMakeVisible(*masters);

    const bool showButtons = things.getIntThing("ShowButtonPanel", 1) == 1;
    const bool showFaders = things.getIntThing("ShowSubmasterPanel", 1) == 1;
    // Buttons, faders and snapshots are built even when their setting hides them, since selection,
    // recall and saving use them without a null check.
    buttons = std::make_unique<EventButtonPanel>(
        *this, ShowControlGrid::buttonGrid(things.getThings("ShowControlGridSize")), midiLatching);
    faders = std::make_unique<SubmasterStrip>(
        *this, ShowControlGrid::faderGrid(things.getThings("ShowControlSubmasters")));
    horiz = std::make_unique<HorizPanel>(*buttons, *faders, showButtons, showFaders);
    addAndMakeVisible(*horiz);

    snapshots = std::make_unique<SnapshotPanel>(
        *this, *this, ShowControlGrid::snapshotGrid(things.getThings("ShowControlSnapshots")), midiLatching);

    lower = std::make_unique<juce::TabbedComponent>(juce::TabbedButtonBar::TabsAtLeft);
    if (showSnapshots)
        lower->addTab("Snapshots", lighterColour, snapshots.get(), false);
    if (showTimeline)
        lower->addTab(juce::translate("Timeline"), lighterColour, &laneHolder, false);
    // The tab bar is needed only when there are two tabs to choose from.
    lower->setTabBarDepth(showSnapshots && showTimeline ? 40 : 0);
    addAndMakeVisible(*lower);

    showLower = showSnapshots || showTimeline;
    bar = std::make_unique<juce::StretchableLayoutResizerBar>(&layout, 1, false);
    addAndMakeVisible(*bar);
    if (showLower)
    {
        // Negative sizes are shares of the total and positive ones are pixels, given as minimum,
        // maximum and preferred. The upper part prefers 70 percent and the lower 30, each between
        // 10 and 80, with a 6-pixel bar between.
        layout.setItemLayout(0, -0.1, -0.8, -0.7);
        layout.setItemLayout(1, 6, 6, 6);
        layout.setItemLayout(2, -0.1, -0.8, -0.3);
    }
    else
    {
        // With nothing to show below, the upper part takes the full height and the bar and lower
        // part shrink to nothing.
        layout.setItemLayout(0, -1.0, -1.0, -1.0);
        layout.setItemLayout(1, 0, 0, 0);
        layout.setItemLayout(2, 0, 0, 0);
    }

    // Added without being made visible, so the panel starts outside edit mode.
    addChildComponent(*prefs);
    prefs->centreWithSize(360, 240);
}

ShowControlPanel::~ShowControlPanel()
{
    // Lanes go while their holder and the engine reference are still there. Once prefs is reset,
    // isEditMode() must not be called any more.
    lanes.clear();
    removeChildComponent(prefs.get());
    prefs.reset();
    lower.reset(); // shows the snapshot panel and lane holder without owning them
}

void ShowControlPanel::deselectEverything()
{
    for (auto& b : buttons->getButtons())
        if (std::exchange(b->selected, false))
            b->repaint();
    for (auto& f : faders->getFaders())
        if (std::exchange(f->selected, false))
            f->repaint();
    for (auto& s : snapshots->getCells())
        if (std::exchange(s->selected, false))
            s->repaint();
    prefs->selectedButtons.clear();
    prefs->selectedFaders.clear();
    prefs->selectedSnapshots.clear();
    if (prefs->isVisible())
        prefs->initialiseAndShow(false);
}

void ShowControlPanel::selectionChanged()
{
    // The lists are rebuilt from the cells' own flags, so they follow grid order and not the order
    // of clicking. They hold plain pointers to cells owned by the panels.
    prefs->selectedButtons.clear();
    for (auto& b : buttons->getButtons())
        if (b->selected)
            prefs->selectedButtons.push_back(b.get());
    prefs->selectedFaders.clear();
    for (auto& f : faders->getFaders())
        if (f->selected)
            prefs->selectedFaders.push_back(f.get());
    prefs->selectedSnapshots.clear();
    for (auto& s : snapshots->getCells())
        if (s->selected)
            prefs->selectedSnapshots.push_back(s.get());
    prefs->initialiseAndShow(false);
}

void ShowControlPanel::openLane(juce::Component* cell, int cuelistId, DmxEngineLayer* layer)
{
    // A cell has one lane at most. A second call changes nothing, even with another cuelist;
    // reloadLane() is the way to change the content.
    if (lanes.count(cell) != 0)
        return;
    auto lane = std::make_unique<Timeline>(true);
    laneHolder.addAndMakeVisible(*lane);
    lane->loadFromEngineLayer(cuelistId, layer);
    // The lane must be in the map before resized(), which divides the holder's height by the
    // number of entries.
    lanes[cell] = std::move(lane);
    resized();
}

void ShowControlPanel::reloadLane(juce::Component* cell, int cuelistId, DmxEngineLayer* layer)
{
    if (auto it = lanes.find(cell); it != lanes.end())
    {
        // Without a layer the lane keeps what it last loaded and is only redrawn.
        if (layer != nullptr)
            it->second->loadFromEngineLayer(cuelistId, layer);
        it->second->repaint();
    }
}

void ShowControlPanel::closeLane(juce::Component* cell)
{
    // Erasing destroys the timeline, which thereby leaves the holder; the remaining lanes then
    // share the height anew.
    if (lanes.erase(cell) != 0)
        resized();
}

void ShowControlPanel::saveCurrentSettingsToSnapshot(int snapshotId)
{
    // One transaction: a snapshot is stored whole or not at all.
    auto* db = TalvoDatabase::getInstance();
    db->startTransaction();
    db->execQuery("DELETE FROM SnapshotElements WHERE SnapshotID=?", {snapshotId});
    db->notifyObs("Snapshots", snapshotId, dbChangeComplete);
    SnapshotModel snapshot(snapshotId);
    // Buttons are stored as 1 or 0 and faders with their raw value from 0 to 255. Unbound cells
    // are left out.
    for (auto& b : buttons->getButtons())
        if (b->isBound())
            snapshot.addElement(b->getModel()->id, b->getToggleState() ? 1.0f : 0.0f);
    for (auto& f : faders->getFaders())
        if (f->isBound())
            snapshot.addElement(f->getModel()->id, (float)f->getValue());
    db->endTransaction();
}

void ShowControlPanel::recallSnapshot(int snapshotId)
{
    struct Element
    {
        int showControlId;
        float value;
    };
    std::vector<Element> elements;
    for (const auto& e : SnapshotModel(snapshotId).getElements())
        elements.push_back({e.getIntField("ShowControlID"), e.getFloatField("Value")});

    // Elements are matched by the row's id, not by grid position. If a snapshot holds 1 for id 12
    // and 128 for id 15, button 12 goes on, fader 15 goes to 128, and other buttons go off and
    // other faders to 0. Should an id occur twice, the later value stays.
    for (auto& b : buttons->getButtons())
    {
        bool matched = false;
        if (b->isBound())
            for (const auto& e : elements)
                if (e.showControlId == b->getModel()->id)
                {
                    matched = true;
                    b->setToggleState(e.value > 0.5f, juce::sendNotificationSync);
                }
        if (!matched)
            b->setToggleState(false, juce::sendNotificationSync);
    }
    for (auto& f : faders->getFaders())
    {
        bool matched = false;
        if (f->isBound())
            for (const auto& e : elements)
                if (e.showControlId == f->getModel()->id)
                {
                    matched = true;
                    f->setValue(e.value, juce::sendNotificationAsync);
                }
        if (!matched)
            f->setValue(0.0, juce::sendNotificationAsync);
    }
}

void ShowControlPanel::resetOutput()
{
    // Unbound cells are included. The engine's held values are reset last, after the buttons and
    // faders have been dealt with.
    for (auto& b : buttons->getButtons())
    {
        buttons->doStop(b.get(), false, true, false);
        buttons->doStop(b.get(), false, true, false);
        b->updateMidiOutput();
    }
    faders->resetFaders();
    engine.resetHeldValues();
}

void ShowControlPanel::setEditMode(bool on)
{
    // This has to precede the repaints, because the cells ask isEditMode(), and so the window's
    // visibility, while painting.
    if (on)
        prefs->initialiseAndShow(true);
    else
        prefs->hide();
    // The pages keep their pictures: each cell must draw its edit marks anew.
    for (auto& b : buttons->getButtons())
        b->repaint();
    repaint();
}

namespace
{
// Whether a cell bound to the look (or to -1 or 0 when it holds none) plays the saved
// look: it is that look, or the saved look is a palette it refers to.
bool playsSavedLook(int cellLook, int saved, bool isPalette)
{
    if (cellLook <= 0)
        return false;
    if (cellLook == saved)
        return true;
    // If look 8 links palette 3, saving 3 as a palette matches. Saved as an ordinary look it
    // doesn't, and the links aren't read.
    if (isPalette)
        for (const auto& link : LookModel(cellLook).getPalettes())
            if (link.getIntField("PaletteLookID") == saved)
                return true;
    return false;
}
} // namespace

// Buttons and faders alike take a saved look, or a palette of their look, where they
// stand; the cues of a cuelist that uses it take it from their next load.
void ShowControlPanel::lookSaved(int lookId, bool isPalette)
{
    const auto& cells = buttons->getButtons();
    for (size_t i = 0; i < cells.size(); ++i)
    {
        auto* cell = cells[i].get();
        // The cuelist is looked up only if the look doesn't match already, which spares a database
        // model for those cells.
        if (cell->isBound() && (playsSavedLook(cell->lookId, lookId, isPalette) ||
                                (cell->cuelistId > 0 && CuelistModel(cell->cuelistId).usesLook(lookId))))
            buttons->updateBtn((int)i);
    }
    const auto& strip = faders->getFaders();
    for (size_t i = 0; i < strip.size(); ++i)
    {
        auto* fader = strip[i].get();
        if (!fader->isBound())
            continue;
        // A look fader and a cuelist fader are reloaded by different methods, so the two cases
        // can't be merged as they are for buttons.
        if (playsSavedLook(fader->lookId, lookId, isPalette))
            faders->reloadLookFader((int)i);
        else if (fader->cuelistId > 0 && CuelistModel(fader->cuelistId).usesLook(lookId))
            faders->reloadFader((int)i);
    }
}

void ShowControlPanel::cuelistSaved(int cuelistId)
{
    const auto& cells = buttons->getButtons();
    for (size_t i = 0; i < cells.size(); ++i)
        if (cells[i]->isBound() && cells[i]->cuelistId == cuelistId)
            buttons->updateBtn((int)i);
    const auto& strip = faders->getFaders();
    for (size_t i = 0; i < strip.size(); ++i)
        if (strip[i]->isBound() && strip[i]->cuelistId == cuelistId)
            faders->reloadFader((int)i);
}

void ShowControlPanel::paint(juce::Graphics& g)
{
    g.fillAll(lighterColour);
}

void ShowControlPanel::LaneHolder::paint(juce::Graphics& g)
{
    g.fillAll(darkestColour);
}

void ShowControlPanel::resized()
{
    masters->setBounds(0, getHeight() - 55, getWidth(), 55);
    // The order must match the item numbers 0, 1 and 2 set up in the constructor.
    juce::Component* items[] = {horiz.get(), bar.get(), lower.get()};
    // The master strip's 55 pixels are taken off first; a window lower than that gives the layout
    // 0 rather than a negative height.
    layout.layOutComponents(items, 3, 0, 0, getWidth(), juce::jmax(0, getHeight() - 55), true, true);
    int i = 0;
    const int n = (int)lanes.size();
    // The holder's size is read after the layout above may have changed it. Three lanes in 300
    // pixels start at 0, 100 and 200, ordered by the map's cell pointers and not by when they were
    // opened.
    for (auto& [cell, lane] : lanes)
        lane->setBounds(ShowControlLayout::laneBounds(i++, n, laneHolder.getWidth(), laneHolder.getHeight()));
}

void ShowControlPanel::lookAndFeelChanged()
{
    repaint();
    laneHolder.repaint();
}
