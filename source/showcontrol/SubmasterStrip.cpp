/*
 * Plays looks and cuelists through the DMX engine at the level of the fader each is bound to.
 * Fader moves, wing events, keys and MIDI meet in sliderValueChanged(), which runs or stops the
 * engine entry registered under the fader's showDataId. initialiseFader() makes that entry and
 * records its layer in the layers map, which holds plain pointers that the strip does not own. A
 * cuelist's end is reported through the fader's finished flag and picked up by the timer, which
 * closes the lane. Faders and level boxes lie in two parallel vectors, where the index is page *
 * columns + column and equals PositionInGrid.
 */
#include "showcontrol/SubmasterStrip.h"

#include "database/CuelistModel.h"
#include "database/LookModel.h"
#include "database/TalvoDatabase.h"
#include "engine/DmxEngine.h"
#include "engine/EngineLocks.h"
#include "rendering/CuelistRenderer.h"
#include "rendering/LookRenderer.h"
#include "showcontrol/CellFeedback.h"
#include "showcontrol/CellStops.h"
#include "showcontrol/FaderLevels.h"
#include "showcontrol/FeedbackSink.h"
#include "showcontrol/ShowControlLayout.h"
#include "ui/ColourScheme.h"
#include "ui/ColouredBox.h"
#include "ui/DragImageFade.h"

SubmasterStrip::SubmasterStrip(ShowControlContext& c, const CellGrid& g)
    : ShowControlPages(g, "SubmasterTabName", "Page", "Page"), context(c)
{
    for (int p = 0; p < grid.pages; ++p)
        addPage(p,
                [&](ColouredBox& page)
                {
                    page.setComponentID("ColouredBox");
                    for (int k = 0; k < grid.columns; ++k)
                    {
                        auto companion = std::make_unique<SubUpDownSlider>();
                        // The fader keeps hold of its level box, so the box is made first and must
                        // outlive it.
                        auto fader = std::make_unique<ShowControlSlider>(*this, *companion, p, k);
                        fader->addListener(this);
                        page.addAndMakeVisible(*companion);
                        page.addAndMakeVisible(*fader);
                        context.getFeedback().sendString(
                            CellFeedback::labelAddress(CellFeedback::Kind::fader, {p, 0, k}), {});
                        // Both vectors grow in step, so companions[i] is the box of faders[i];
                        // layOutPage() and itemDropped() rely on this.
                        companions.push_back(std::move(companion));
                        faders.push_back(std::move(fader));
                    }
                });
    initialise();
    signUpForEvents(); // after the layers the faders made: asked before them
    // The lane of a cuelist that has ended is gone about 25 ms later at most, unless the message
    // thread is busy.
    startTimer(25);
}

SubmasterStrip::~SubmasterStrip()
{
    // No tick may reach checkFinished() once the faders are being taken down.
    stopTimer();
    layers.clear();
    for (auto& fader : faders)
    {
        fader->removeListener(this);
        if (auto* parent = fader->getParentComponent())
            parent->removeChildComponent(fader.get());
    }
    for (auto& companion : companions)
        if (auto* parent = companion->getParentComponent())
            parent->removeChildComponent(companion.get());
    faders.clear(); // before their level boxes
}

// Puts every fader into the unbound look, disabled and dimmed, and then enables those that have a
// row. If the query fails, all of them stay disabled.
void SubmasterStrip::initialise()
{
    nameTabs();
    for (auto& fader : faders)
    {
        fader->setEnabled(false);
        fader->getCompanion().setEnabled(false);
        fader->setColour(juce::Slider::backgroundColourId, darkestColour.withAlpha((juce::uint8)0x1a));
        fader->text.clear();
        fader->updateText();
    }
    auto* db = TalvoDatabase::getInstance();
    std::vector<int> ids;
    auto q = db->execQuery("SELECT ShowControlID FROM ShowControls WHERE IsButton=0");
    if (!db->lastStatementSucceeded())
        return;
    // The ids are collected first, so the result is read to its end before initialiseFader()
    // starts on the rows.
    for (; !q.eof(); q.nextRow())
        ids.push_back(q.getIntField(0));
    // Ids count rows, not places: the third row gets 10002 wherever its fader sits. A row outside
    // the grid leaves a gap in the ids, which does no harm.
    for (size_t k = 0; k < ids.size(); ++k)
        initialiseFader(ShowControlModel(ids[k]), 10000 + (int)k);
}

// Works from the fader's present lookId, cuelistId and showDataId, so it must run before any of
// them change. Unlike the stop in sliderValueChanged(), it cuts through CellStops.
void SubmasterStrip::stopAtOnce(ShowControlSlider* fader)
{
    // A fader at 0 may still be fading its look out: that light is the fader's too.
    if (!fader->isBound())
        return;
    if (fader->lookId != -1)
        CellStops::cutLook(context.getEngine(), fader->showDataId);
    else if (fader->cuelistId != -1)
        CellStops::cutCuelist(layerOf(fader));
    fader->finished = false; // the reset just reported is this stop's
    // Silent, since a notification would send the ordinary stop through sliderValueChanged() on
    // top of the cut.
    fader->setValue(0.0, juce::dontSendNotification);
    fader->getCompanion().setValue(0.0, juce::dontSendNotification);
    killTimeline(fader);
}

// The row's position picks the fader; a row outside the grid is ignored. With registerCue the old
// playback is cut and a new engine layer is made under showDataId. Without it showDataId is not
// used, and the fader keeps the layer and id it has. A row with neither look nor cuelist, both -1,
// only enables the fader and loads its triggers.
void SubmasterStrip::initialiseFader(const ShowControlModel& row, int showDataId, bool registerCue)
{
    const int position = row.getIntField("PositionInGrid");
    if (position < 0 || position >= (int)faders.size())
        return;
    auto* fader = faders[(size_t)position].get();
    const int look = row.getIntField("LookID");
    const int cuelist = row.getIntField("CuelistID");
    if (registerCue)
    {
        stopAtOnce(fader);   // what the old binding plays must not outlive it
        killTimeline(fader); // its lane showed the layer about to be replaced
    }

    fader->setEnabled(true);
    fader->getCompanion().setEnabled(true);
    fader->setColour(juce::Slider::backgroundColourId, darkestColour);
    fader->triggers.load(row.getTriggers());

    auto& engine = context.getEngine();
    auto& showData = engine.getShowData();
    DmxEngineLayer* layer = nullptr;
    if ((look != -1 || cuelist != -1) && !registerCue)
        fader->setModel(std::make_unique<ShowControlModel>(row.id), false);
    else if (look != -1 || cuelist != -1)
    {
        // The remembered layer may be gone from the engine, so its pointer is first compared with
        // what the engine now holds under the old id and used only if it is still there. This has
        // to come before showDataId is overwritten below.
        if (auto it = layers.find(fader);
            it != layers.end() && (it->second == showData.getCueLayer(fader->showDataId) ||
                                   it->second == showData.getCuelistLayer(fader->showDataId)))
            it->second->removeEngineObs(fader);
        fader->setModel(std::make_unique<ShowControlModel>(row.id), false);
        fader->showDataId = showDataId;
        // A row that names both a look and a cuelist plays the look.
        if (look != -1)
            layer = showData.addShowDataCue(showDataId, LookRenderer(&engine).renderLook(LookModel(look)),
                                            ShowControlModel::fadeMilliseconds(row.getFloatField("FadeIn")),
                                            ShowControlModel::fadeMilliseconds(row.getFloatField("FadeOut")));
        else
            layer = showData.addShowDataCuelist(
                showDataId, CuelistRenderer(&engine).renderCuelist(CuelistModel(cuelist)));
        // Cleared before the fader starts observing the new layer, so that an end reported by the
        // old one does not close a new lane.
        fader->finished = false;
        layer->addEngineObs(fader);
        layers[fader] = layer;
        fader->layer = layer;
        // Layer fields such as inactive and cuelistState are touched here only while holding
        // engineCritSect.
        const juce::ScopedLock lock(engineCritSect);
        layer->inactive = true;
    }
    fader->updateAppearance();
    fader->updateMidiOutput();
}

// Null for a fader that never got a layer. An entry is replaced when the fader is bound anew but
// not removed while the strip lives, so it can be older than what the engine holds.
DmxEngineLayer* SubmasterStrip::layerOf(ShowControlSlider* fader) const
{
    auto it = layers.find(fader);
    return it == layers.end() ? nullptr : it->second;
}

// For a cuelist that was edited elsewhere. The cues are rendered again and put under the same
// showDataId, so the layer, its observer and the map entry stay valid. Faders that are unbound or
// play a look are left alone.
void SubmasterStrip::reloadFader(int faderIndex)
{
    if (faderIndex < 0 || faderIndex >= (int)faders.size())
        return;
    auto* fader = faders[(size_t)faderIndex].get();
    if (!fader->isBound() || fader->cuelistId == -1)
        return;
    auto& engine = context.getEngine();
    engine.getShowData().updateShowDataCuelist(
        fader->showDataId, CuelistRenderer(&engine).renderCuelist(CuelistModel(fader->cuelistId)));
    // The layer takes the new cues where it stands, in whatever state it plays: the
    // save changes only the cues to come.
    context.reloadLane(fader, fader->cuelistId, layerOf(fader));
}

void SubmasterStrip::reloadLookFader(int faderIndex)
{
    if (faderIndex < 0 || faderIndex >= (int)faders.size())
        return;
    auto* fader = faders[(size_t)faderIndex].get();
    if (!fader->isBound() || fader->lookId <= 0)
        return;
    // The fader stays where it is and its light takes the new values from there.
    auto& engine = context.getEngine();
    // Only the rendered content is passed, neither level nor fade times, so those are not set anew
    // here.
    engine.getShowData().updateShowDataCue(fader->showDataId,
                                           LookRenderer(&engine).renderLook(LookModel(fader->lookId)));
    fader->updateAppearance();
}

// Also called for faders that have no lane, such as look faders. The relayout follows the closing
// so that it no longer counts the lane.
void SubmasterStrip::killTimeline(ShowControlSlider* fader)
{
    context.closeLane(fader);
    context.relayout();
}

// Uses the engine's ordinary stops, not the cuts of stopAtOnce(), and keeps every binding, so the
// faders can be raised again afterwards.
void SubmasterStrip::resetFaders()
{
    auto& showData = context.getEngine().getShowData();
    for (auto& faderPtr : faders)
    {
        auto* fader = faderPtr.get();
        if (fader->isBound() && fader->lookId != -1)
            showData.stopShowDataCue(fader->showDataId, false, false, false);
        else if (fader->isBound() && fader->cuelistId != -1)
            if (auto* layer = layerOf(fader))
            {
                // The state is copied under the lock and the lock released before the engine is
                // told to stop, which keeps the locked stretch to one read.
                CuelistState state;
                {
                    const juce::ScopedLock lock(engineCritSect);
                    state = layer->cuelistState;
                }
                if (state != cuelistReset)
                {
                    // Two stops in a row, where a single fader going to 0 in sliderValueChanged()
                    // sends one.
                    showData.stopShowDataCuelist(fader->showDataId, false, false);
                    showData.stopShowDataCuelist(fader->showDataId, false, false);
                }
            }
        killTimeline(fader);
        // Set silently, so sliderValueChanged() does not run and the MIDI output has to be updated
        // by hand below.
        fader->setValue(0.0, juce::dontSendNotification);
        fader->getCompanion().setValue(0.0, juce::dontSendNotification);
        fader->updateMidiOutput();
    }
}

// Every level change first runs the entry at the new level, and a level of 0 then stops it as
// well. Moving a fader from 0 to 128 and on to 200 therefore makes two run calls and no stop. For
// a cuelist the first call opens the lane and later ones reload it.
void SubmasterStrip::sliderValueChanged(juce::Slider* slider)
{
    auto* fader = dynamic_cast<ShowControlSlider*>(slider);
    if (fader == nullptr || !fader->isBound())
        return;
    auto& showData = context.getEngine().getShowData();
    const double v = fader->getValue();
    const unsigned int level = FaderLevels::engineLevel(v);
    if (fader->lookId != -1)
        showData.runShowDataCue(fader->showDataId, false, fader->overrideFlag != 0, level);
    else if (fader->cuelistId != -1)
    {
        if (v > 0.0)
            fader->finished = false; // a report from before this start is stale
        showData.runShowDataCuelist(fader->showDataId, false, fader->overrideFlag != 0, level);
        if (context.hasLane(fader))
            context.reloadLane(fader, fader->cuelistId, layerOf(fader));
        else
        {
            context.openLane(fader, fader->cuelistId, layerOf(fader));
            context.relayout();
        }
    }
    // Reached after the run call above has already handed the engine level 0.
    if (v == 0.0)
    {
        if (fader->lookId != -1)
            showData.stopShowDataCue(fader->showDataId, false, false, false);
        else if (auto* layer = layerOf(fader))
        {
            CuelistState state;
            {
                const juce::ScopedLock lock(engineCritSect);
                state = layer->cuelistState;
            }
            // A cuelist that is already reset, for instance because it was never started, gets no
            // stop.
            if (state != cuelistReset)
                showData.stopShowDataCuelist(fader->showDataId, false, false);
        }
        killTimeline(fader);
    }
    fader->updateMidiOutput();
}

void SubmasterStrip::checkFinished()
{
    // exchange() reads and clears the flag in one step, so an end reported during the loop is not
    // lost but waits for the next tick. Only the lane goes; the fader keeps its value.
    for (auto& fader : faders)
        if (fader->finished.exchange(false))
            killTimeline(fader.get());
}

// Any level above 0 counts as on: a fader at 128 goes to 0, and the next toggle takes it to 255.
// The value changes at once while sliderValueChanged() follows later from the message loop, so two
// quick toggles may reach it as one call with the last value.
void SubmasterStrip::toggle(ShowControlSlider* fader)
{
    fader->setValue(fader->getValue() > 0.0 ? 0.0 : 255.0, juce::sendNotificationAsync);
}

// Returns false when the event moved a fader or turned a page, true otherwise, also in edit mode
// or for a null event. Wing sliders and flashes find their fader by place; keys and MIDI find it
// by its triggers, and there every matching fader reacts.
bool SubmasterStrip::handleEvent(TalvoEvent* event)
{
    if (context.isEditMode() || event == nullptr)
        return true;
    bool matched = false;
    auto faderAt = [this](int wingPage, int position) -> ShowControlSlider*
    {
        // Wing pages count from 1: with 10 columns, page 2 and position 3 give index 13. The wide
        // type keeps a large page number from overflowing before the range check.
        const long long i = (long long)(wingPage - 1) * grid.columns + position;
        if (i < 0 || i >= (long long)faders.size())
            return nullptr;
        auto* f = faders[(size_t)i].get();
        return f->isEnabled() ? f : nullptr; // disabled with any of its parents
    };
    if (auto* wing = dynamic_cast<TalvoEventWing*>(event))
    {
        const auto& e = wing->event;
        if (e.kind == 0 && e.wingType == 8 && e.page >= 1 && e.page <= getNumTabs())
        {
            // Tabs count from 0, so wing page 1 opens tab 0.
            setCurrentTabIndex(e.page - 1);
            matched = true;
        }
        if (!e.sliders.empty())
            if (auto* f = faderAt(e.sliders.front().page, e.sliders.front().index))
            {
                f->setValue(e.sliders.front().value, juce::sendNotificationAsync);
                matched = true;
            }
        if (!e.flashes.empty())
            if (auto* f = faderAt(e.flashes.front().page, e.flashes.front().index))
            {
                f->setValue(255.0, juce::sendNotificationAsync);
                matched = true;
            }
        if (!e.keys.empty())
            for (auto& fader : faders)
                if (fader->triggers.matches(event))
                {
                    toggle(fader.get());
                    matched = true;
                }
    }
    else if (dynamic_cast<TalvoEventKbd*>(event) != nullptr)
    {
        // Press and release both match: a key raises a fader and lowers it again.
        for (auto& fader : faders)
            if (fader->triggers.matches(event))
            {
                toggle(fader.get());
                matched = true;
            }
    }
    else if (auto* midi = dynamic_cast<TalvoEventMidi*>(event))
    {
        // A message that matches a trigger but yields no value moves nothing and does not count as
        // matched.
        for (auto& fader : faders)
            if (fader->triggers.matches(event))
                if (auto value = FaderLevels::fromMidi(midi->message))
                {
                    // A controller's value is acted on before this call returns, so each step of a
                    // move reaches the engine; other messages are delivered later.
                    fader->setValue(*value, midi->message.isController() ? juce::sendNotificationSync
                                                                         : juce::sendNotificationAsync);
                    matched = true;
                }
    }
    return !matched;
}

// Starts at 10000, so the caller's + 1 gives at least 10001. If the highest id in use is 10012,
// the next binding gets 10013, which no other fader holds.
int SubmasterStrip::largestShowDataId() const
{
    int largest = 10000;
    for (auto& fader : faders)
        largest = juce::jmax(largest, fader->showDataId);
    return largest;
}

void SubmasterStrip::dropItems(int slot, bool cuelists, const std::vector<int>& ids)
{
    dropRows(slot, cuelists, ids, false, juce::translate("Overwrite sliders"),
             juce::translate("Overwrite the current slider content?"));
}

void SubmasterStrip::bindDropped(int slot, std::unique_ptr<ShowControlModel> row)
{
    auto* fader = faders[(size_t)slot].get();
    // Read before the row is moved into the fader, after which the pointer here is null.
    const int rowId = row->id;
    // Must come before setModel(), which replaces the binding that tells the stop what to cut.
    stopAtOnce(fader);
    fader->setModel(std::move(row), true);
    initialiseFader(ShowControlModel(rowId), largestShowDataId() + 1);
}

void SubmasterStrip::layOutPage(int page, int width, int height)
{
    for (int k = 0; k < grid.columns; ++k)
    {
        // The same numbering as PositionInGrid: with 10 columns, column 3 of page 2, the third
        // page, is index 23.
        const size_t i = (size_t)page * (size_t)grid.columns + (size_t)k;
        companions[i]->setBounds(ShowControlLayout::companionBounds(height, grid.columns, k));
        faders[i]->setBounds(ShowControlLayout::faderBounds(width, height, grid.columns, k));
    }
}

void SubmasterStrip::recolourCells()
{
    // Uses the two shades of initialise() and initialiseFader(), so that unbound faders stay
    // dimmed after a colour change.
    for (auto& fader : faders)
        fader->setColour(juce::Slider::backgroundColourId,
                         fader->isEnabled() ? darkestColour : darkestColour.withAlpha((juce::uint8)0x1a));
}

bool SubmasterStrip::isInterestedInDragSource(const SourceDetails& details)
{
    const auto d = details.description.toString();
    return d == "SCSlider" || d == "Cue" || d == "Cuelist" || d == "Palette";
}

void SubmasterStrip::markDropTarget(juce::Component& cell, bool on)
{
    if (auto* fader = dynamic_cast<ShowControlSlider*>(&cell))
        fader->setDropTarget(on);
}

void SubmasterStrip::itemDropped(const SourceDetails& details)
{
    DragImageFade::endNow();
    clearHighlight();
    const auto description = details.description.toString();
    const int slot = slotAt(details.localPosition);
    if (description == "SCSlider")
    {
        auto* source = dynamic_cast<ShowControlSlider*>(details.sourceComponent.get());
        auto it = std::find_if(faders.begin(), faders.end(), [&](auto& f) { return f.get() == source; });
        // Gives up on a source that is not one of this strip's faders, on a drop beside the slots,
        // and on a fader dropped onto itself.
        if (it == faders.end() || slot < 0 || (int)(it - faders.begin()) == slot)
            return;
        const int from = (int)(it - faders.begin());
        auto* target = faders[(size_t)slot].get();
        animateSwap(*source, *target);
        animateSwap(source->getCompanion(), target->getCompanion()); // each level box goes with its fader
        // Both vectors are swapped to keep them parallel. The layers map needs no change, since it
        // is keyed by the fader and not by its index; whatever plays goes on under the moved
        // fader.
        std::swap(faders[(size_t)from], faders[(size_t)slot]);
        std::swap(companions[(size_t)from], companions[(size_t)slot]);
        // Turns the index back into page and column: with 10 columns, index 13 is page 1, column
        // 3.
        faders[(size_t)from]->setPlace(from / grid.columns, from % grid.columns);
        faders[(size_t)slot]->setPlace(slot / grid.columns, slot % grid.columns);
        for (int index : {from, slot})
        {
            faders[(size_t)index]->updateAppearance();
            // An unbound fader has no row whose position could be written.
            if (faders[(size_t)index]->isBound())
                faders[(size_t)index]->getModel()->setIntField("PositionInGrid", index);
        }
        return;
    }
    // What gets bound is the library's selection, not the dragged item itself, so one drop can
    // bring several rows. A drop beside the slots leaves the list empty and does nothing. Only
    // "Cuelist" is told apart here; "Cue" and "Palette" take the same path.
    if (const auto ids = slot >= 0 ? librarySelection() : std::vector<int>{}; !ids.empty())
        dropItems(slot, description == "Cuelist", ids);
}
