/*
 * Puts the show-control panel in a window and lets remote control work its cells by flat index.
 * Setters look the cell up in the panel, ignore an index outside its list and then act through the
 * cell's own slider or button, so a remote move takes the same path as one made on screen.
 * addLightTargetsOf goes the other way, from an incoming event to the cells it works. The panel's
 * cells use the engine and the feedback sink, so both must outlive the panel, which fixes the
 * order of the steps in the destructor.
 */
#include "showcontrol/ShowControlWindow.h"

#include "base/AppDescription.h"
#include "base/PromptService.h"
#include "database/ThingModel.h"
#include "engine/DmxEngine.h"
#include "showcontrol/ShowControlGestures.h"
#include "ui/MainWindowKeys.h"
#include "ui/ModalLoop.h"

#include <algorithm>

// A null engine means the program's own instance, and a null feedback means the sink this window
// holds. The panel keeps using that sink, so a sink handed in has to outlive the window.
ShowControlWindow::ShowControlWindow(DmxEngine* e, FeedbackSink* feedback,
                                     ProgramFeedbackSink::MidiOut* midiOut)
    : SnapWindow(
          snapShowControlWindow,
          ProgramKind::isPlayer() ? juce::translate("Ombra Show Player") : juce::translate("Show Control"),
          ProgramKind::isPlayer() ? juce::DocumentWindow::maximiseButton | juce::DocumentWindow::closeButton
                                  : juce::DocumentWindow::allButtons),
      engine(e != nullptr ? *e : *DmxEngine::instance())
{
    programFeedback.setMidiOut(midiOut); // the cells echo as they are bound
    panel = new ShowControlPanel(engine, feedback != nullptr ? *feedback : programFeedback);
    panel->setVisible(true);
    setContentOwned(panel, false);
    if (ProgramKind::isPlayer())
        setFullScreen(true);
    setVisible(true);
    if (ProgramKind::isPlayer())
    {
        // Full screen is set again after the stored bounds are loaded, so that it and not those
        // bounds has the last word on the player's size.
        loadWindowBounds(true);
        setFullScreen(true);
    }
}

ShowControlWindow::~ShowControlWindow()
{
    tellOwnerClosed();
    // Every layer the cells registered returns its channels to their defaults and goes.
    engine.getShowData().clear();
    // Deletes the panel here, while programFeedback still exists. Left to the base class
    // destructor, the panel would go after this class's members and its cells would hold a dead
    // sink.
    clearContentComponent();
    if (onDestroyed)
        onDestroyed();
}

void ShowControlWindow::closeButtonPressed()
{
    // In the player this is the one window: closing it is quitting, which asks first.
    if (ShowControlGestures::closeButtonQuitsProgram())
    {
        // Only a request: the window stays as it is, and the application decides whether it really
        // quits.
        if (auto* app = juce::JUCEApplication::getInstance())
            app->systemRequestedQuit();
        return;
    }
    // The question's box takes the keys; they go on to the command line all the same.
    const bool hadKeys = MainWindowKeys::holdsKeys(*this);
    // With no layer in the engine the question is skipped and the window closes at once. hadKeys
    // has to be read before this point, because the box moves the keyboard focus.
    if (!engine.getLayers().empty() &&
        !PromptService::askYesNo(
            juce::translate("Really stop show?"),
            juce::translate(
                "Do you really want to close Show Control? This will stop all active cues & cuelists!"),
            PromptRequest::Icon::warning))
        return;
    MainWindowKeys::takeOverFrom(*this, hadKeys);
    // The window must have been made with new, and nothing may touch a member after this line.
    delete this;
}

void ShowControlWindow::setGrandMasterFader(double value)
{
    auto& slider = panel->getMasters().gmSlider;
    // Synchronous: the slider's listeners have run by the time this returns.
    ModalLoop::keepingFieldTyped(slider, [&] { slider.setValue(value, juce::sendNotificationSync); });
}

void ShowControlWindow::setSpeedFader(double value)
{
    auto& slider = panel->getMasters().speedSlider;
    // Asynchronous, unlike the grand master: listeners hear of the new speed later from the
    // message loop, so several values set in quick succession can reach them as one change.
    ModalLoop::keepingFieldTyped(slider, [&] { slider.setValue(value, juce::sendNotificationAsync); });
}

void ShowControlWindow::clickTapButton()
{
    // triggerClick posts the click to the message loop, so the tap is handled after this call has
    // returned.
    panel->getMasters().tapButton.triggerClick();
}

void ShowControlWindow::clickResyncButton()
{
    panel->getMasters().resyncButton.triggerClick();
}

bool ShowControlWindow::playsImmediately() const
{
    // Any stored value other than 1 counts as no, and so does the default of 0.
    return ThingModel().getIntThing("CuelistPlayImmediate", 0) == 1;
}

int ShowControlWindow::getSubmasterPages() const
{
    return panel->getFaders().getPageCount();
}

int ShowControlWindow::getFadersPerPage() const
{
    return panel->getFaders().getFadersPerPage();
}

int ShowControlWindow::getNumFaders() const
{
    return (int)panel->getFaders().getFaders().size();
}

DmxEngineLayer* ShowControlWindow::getFaderLayer(int fader)
{
    const auto& faders = panel->getFaders().getFaders();
    // The index runs through the faders of all pages. Null can mean a bad index as well as a fader
    // that has no layer.
    if (fader < 0 || fader >= (int)faders.size())
        return nullptr;
    return panel->getFaders().layerOf(faders[(size_t)fader].get());
}

void ShowControlWindow::setFaderValue(int fader, double value)
{
    const auto& faders = panel->getFaders().getFaders();
    if (fader >= 0 && fader < (int)faders.size())
    {
        // The value is clamped to the fader's range, so 300 arrives as 255 and -5 as 0. Listeners
        // run before this returns.
        auto& slider = *faders[(size_t)fader];
        ModalLoop::keepingFieldTyped(
            slider, [&] { slider.setValue(juce::jlimit(0.0, 255.0, value), juce::sendNotificationSync); });
    }
}

CellGrid ShowControlWindow::getButtonGrid() const
{
    return panel->getButtons().getGrid();
}

bool ShowControlWindow::buttonHasItem(int cell) const
{
    const auto& cells = panel->getButtons().getButtons();
    return cell >= 0 && cell < (int)cells.size() && cells[(size_t)cell]->isBound();
}

DmxEngineLayer* ShowControlWindow::getButtonLayer(int cell)
{
    const auto& cells = panel->getButtons().getButtons();
    return cell >= 0 && cell < (int)cells.size() ? cells[(size_t)cell]->layer : nullptr;
}

void ShowControlWindow::setButtonOn(int cell, bool on)
{
    const auto& cells = panel->getButtons().getButtons();
    if (cell >= 0 && cell < (int)cells.size())
        panel->getButtons().pressRemotely(cells[(size_t)cell].get(), on);
}

CellGrid ShowControlWindow::getSnapshotGrid() const
{
    return panel->getSnapshots().getGrid();
}

bool ShowControlWindow::snapshotHasItem(int cell) const
{
    const auto& cells = panel->getSnapshots().getCells();
    // A cell within the grid still has no item until a snapshot row is bound to it.
    return cell >= 0 && cell < (int)cells.size() && cells[(size_t)cell]->getSnapshot() != nullptr;
}

void ShowControlWindow::setSnapshotOn(int cell, bool on)
{
    const auto& cells = panel->getSnapshots().getCells();
    if (cell >= 0 && cell < (int)cells.size())
        panel->getSnapshots().pressRemotely(cells[(size_t)cell].get(), on);
}

// Appends to targets and keeps what the caller already has there. One event can work several
// cells, and a fader found both by its place on a wing and by a trigger is listed once.
void ShowControlWindow::addLightTargetsOf(const TalvoEvent& event, std::vector<LightTarget>& targets) const
{
    auto& strip = panel->getFaders();
    const auto& faders = strip.getFaders();
    auto add = [&](LightTarget::Kind kind, int index)
    {
        if (std::find(targets.begin(), targets.end(), LightTarget{kind, index}) == targets.end())
            targets.push_back({kind, index});
    };
    if (auto* wing = dynamic_cast<const TalvoEventWing*>(&event))
    {
        // A wing's fader or flash key moves the fader at its place on the wing's page.
        auto atPlace = [&](int page, int position)
        {
            // Pages count from 1 and positions from 0: with 10 faders per page, page 2 position 3
            // gives (2 - 1) * 10 + 3 = 13. Page 0 position 3 gives -7, which the range check
            // drops. The sum is done in long long so that a large page number can't overflow an
            // int.
            const long long i = (long long)(page - 1) * strip.getFadersPerPage() + position;
            if (i >= 0 && i < (long long)faders.size())
                add(LightTarget::fader, (int)i);
        };
        for (const auto& slider : wing->event.sliders)
            atPlace(slider.page, slider.index);
        for (const auto& flash : wing->event.flashes)
            atPlace(flash.page, flash.index);
    }
    // Wing events come through here too, since a wing key may also be set as a cell's trigger.
    for (size_t i = 0; i < faders.size(); ++i)
        if (faders[i]->triggers.matches(&event))
            add(LightTarget::fader, (int)i);
    const auto& buttons = panel->getButtons().getButtons();
    for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i]->hasTrigger(&event))
            add(LightTarget::button, (int)i);
    const auto& snapshots = panel->getSnapshots().getCells();
    for (size_t i = 0; i < snapshots.size(); ++i)
        if (snapshots[i]->triggers.matches(&event))
            add(LightTarget::snapshot, (int)i);
}
