/*
 * Puts the cue table and timeline in one window and ties them to an engine layer that the window
 * itself holds. The constructor hands the layer to the engine before loading the cuelist, and the
 * destructor takes it out again before the panel goes. Closing settles unsaved changes first, and
 * command-line calls pass through to the table.
 */
#include "cuelists/CuelistWindow.h"

#include "database/LookModel.h"
#include "engine/DmxEngine.h"
#include "engine/EngineLocks.h"
#include "ui/ColourScheme.h"
#include "ui/MainWindowKeys.h"
#include "ui/NativeWindowGone.h"

CuelistVPanel::CuelistVPanel(DmxEngineLayer* layer, CuelistEditorLinks* links)
    : ColouredBox(lighterColour), table(layer, &timeline, links)
{
    // Negative sizes are shares of the height: the table prefers 60%, within 10% to 80%.
    layout.setItemLayout(0, -0.1, -0.8, -0.6);
    layout.setItemLayout(1, 6, 6, 6);
    layout.setItemLayout(2, -0.1, -0.8, -0.4);
    addAndMakeVisible(table);
    addAndMakeVisible(bar);
    addAndMakeVisible(timeline);
}

CuelistVPanel::~CuelistVPanel()
{
    // The members are not owned children.
    removeAllChildren();
}

void CuelistVPanel::resized()
{
    // The order must match the layout's item indexes; the bar was built as item 1.
    juce::Component* items[] = {&table, &bar, &timeline};
    layout.layOutComponents(items, 3, 0, 0, getWidth(), getHeight(), true, true);
}

void CuelistVPanel::lookAndFeelChanged()
{
    colour = lighterColour;
    repaint();
}

CuelistWindow::CuelistWindow(int cuelistId, DmxEngine* engine, CuelistEditorLinks* links)
    : SnapWindow(snapCuelistEditor, "Cue List"), layer(engine)
{
    {
        const juce::ScopedLock sl(engineCritSect);
        layer.inactive = false;
    }
    if (engine != nullptr)
        engine->addLayer(&layer);
    panel = new CuelistVPanel(&layer, links);
    setContentOwned(panel, false);
    setResizable(true, false);
    setVisible(true);
    panel->table.loadCuelist(cuelistId);
}

CuelistWindow::~CuelistWindow()
{
    // Reached without the close button, the question has not been put yet.
    if (!changesAsked)
        panel->table.saveChanges();
    panel->timeline.clear();
    layer.setActiveChannelsToDefaultValues();
    if (layer.engine != nullptr)
        layer.engine->removeLayer(&layer);
    tellOwnerClosed();
    // The table was given a pointer to the layer, so the panel goes while that member still
    // exists, not later in the base class.
    clearContentComponent();
}

void CuelistWindow::closeButtonPressed()
{
    // Asked before the teardown: the question's box takes the keys, and a window being
    // torn down no longer holds them to hand them on to the command line.
    const bool hadKeys = MainWindowKeys::holdsKeys(*this);
    panel->table.saveChanges();
    changesAsked = true;
    MainWindowKeys::takeOverFrom(*this, hadKeys);
    // Needs a window made with new; no member may be touched after this.
    delete this;
}

void CuelistWindow::GoneWatch::timerCallback()
{
    if (!NativeWindowGone::isGone(window))
        return;
    // Stopped first, so that no later tick starts a second close while the question is open.
    stopTimer();
    window.closeButtonPressed(); // deletes the window, and this watch with it
}

bool CuelistWindow::saveNewCuelistByNumber(int number)
{
    return panel->table.saveAsNewCuelist("Cuelist " + juce::String(number), {}, number);
}

bool CuelistWindow::saveNewCuelistByName(const juce::String& name)
{
    // -1 takes the next free number.
    return panel->table.saveAsNewCuelist(name, {}, -1);
}

bool CuelistWindow::addNewCueByName(const juce::String& name)
{
    LookModel look;
    // An unknown name returns false before any cue is added.
    return look.findLookByName(name, false) && panel->table.addNewCue(look);
}

bool CuelistWindow::addNewCueByNumber(int number)
{
    LookModel look;
    return look.findLookByNumber(number, false) && panel->table.addNewCue(look);
}
