/*
 * Recording fakes for the surfaces that remote control drives, with an event recorder and a
 * message-loop helper for the tests. A test sets the public flags, maps and pointers, runs an
 * action, then reads the vectors and counters that the calls filled. FakeTargets hands out its two
 * surfaces as pointers to its own members, or null while the matching flag is cleared. Records
 * only grow: a test that runs several cases clears them itself or compares before and after.
 */
#pragma once

#include "base/TalvoEvent.h"
#include "base/TalvoEventObserver.h"
#include "engine/DmxEngine.h"
#include "remote/RemoteControlTargets.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <map>
#include <vector>

// A show-control window as remote control sees it: records what was set, and moves
// the engine's grand master with its fader as the real window does.
class FakeShowControl : public ShowControlSurface
{
public:
    void setGrandMasterFader(double value) override
    {
        // Recorded before the clamp, so a test sees exactly what the caller sent: 300.0 is stored
        // as 300.0 while the engine gets 255, and 127.5 reaches the engine cut to 127.
        grandMasterFader.push_back(value);
        if (engine != nullptr)
            engine->setGrandMaster((int)juce::jlimit(0.0, 255.0, value));
    }
    void setSpeedFader(double value) override { speedFader.push_back(value); }
    void clickTapButton() override { ++taps; }
    void clickResyncButton() override { ++resyncs; }
    void resetOutput() override { ++resets; }
    bool playsImmediately() const override { return playImmediately; }

    int getSubmasterPages() const override { return pages; }
    int getFadersPerPage() const override { return fadersPerPage; }
    int getNumFaders() const override { return pages * fadersPerPage; }
    DmxEngineLayer* getFaderLayer(int fader) override
    {
        // A find instead of operator[] keeps a lookup from adding an entry; a fader with no entry
        // gives null, whether or not its number is in range.
        const auto it = faderLayers.find(fader);
        return it == faderLayers.end() ? nullptr : it->second;
    }
    void setFaderValue(int fader, double value) override { faderValues.push_back({fader, value}); }

    CellGrid getButtonGrid() const override { return buttonGrid; }
    // The presence of the key decides, not the stored bool, so a cell is emptied by erasing its
    // entry.
    bool buttonHasItem(int cell) const override { return filledButtons.count(cell) != 0; }
    DmxEngineLayer* getButtonLayer(int cell) override
    {
        const auto it = buttonLayers.find(cell);
        return it == buttonLayers.end() ? nullptr : it->second;
    }
    void setButtonOn(int cell, bool on) override { buttonStates.push_back({cell, on}); }

    CellGrid getSnapshotGrid() const override { return snapshotGrid; }
    bool snapshotHasItem(int cell) const override { return filledSnapshots.count(cell) != 0; }
    void setSnapshotOn(int cell, bool on) override { snapshotStates.push_back({cell, on}); }

    // Borrowed, and null until a test sets it; while null, a grand master move is only recorded.
    DmxEngine* engine = nullptr;
    std::vector<double> grandMasterFader, speedFader;
    int taps = 0, resyncs = 0, resets = 0;
    bool playImmediately = false;

    int pages = 2, fadersPerPage = 4;
    // The layers belong to the test, which must keep them alive or clear the map before they go.
    std::map<int, DmxEngineLayer*> faderLayers;
    std::vector<std::pair<int, double>> faderValues;

    CellGrid buttonGrid{2, 2, 3};
    std::map<int, bool> filledButtons;
    std::map<int, DmxEngineLayer*> buttonLayers;
    std::vector<std::pair<int, bool>> buttonStates;

    CellGrid snapshotGrid{1, 2, 2};
    std::map<int, bool> filledSnapshots;
    std::vector<std::pair<int, bool>> snapshotStates;
};

class FakeCommandLine : public CommandLineSurface
{
public:
    void typeText(const juce::String& text) override { typed.add(text); }
    void grabFocus() override { ++focusGrabs; }

    juce::StringArray typed;
    int focusGrabs = 0;
};

// The main window as remote control sees it; the show-control window is open
// unless showControlOpen is cleared.
class FakeTargets : public RemoteControlTargets
{
public:
    // The flag is read on each call, so a test can close the window midway; the records stay in
    // showControl meanwhile.
    ShowControlSurface* getShowControl() override { return showControlOpen ? &showControl : nullptr; }
    CommandLineSurface* getCommandLine() override { return commandLineBuilt ? &commandLine : nullptr; }
    void toggleWindow(int action) override { toggled.push_back(action); }
    bool dialogIsOpen() override { return dialogOpen; }
    bool fieldIsBeingTypedInto() override { return fieldTyped; }

    FakeShowControl showControl;
    FakeCommandLine commandLine;
    bool showControlOpen = true;
    bool commandLineBuilt = true;
    bool dialogOpen = false;
    bool fieldTyped = false;
    std::vector<int> toggled;
};

// Records the events it is offered, by kind, and passes them on unless told to
// consume them; an optional action runs inside handleEvent.
class RecordingEventObserver : public TalvoEventObserver
{
public:
    explicit RecordingEventObserver(bool consumes = false) : consumes(consumes) {}

    bool handleEvent(TalvoEvent* event) override
    {
        if (dynamic_cast<TalvoEventKbd*>(event) != nullptr)
            seen.push_back("key");
        else if (dynamic_cast<TalvoEventMidi*>(event) != nullptr)
            seen.push_back("midi");
        else if (auto* wing = dynamic_cast<TalvoEventWing*>(event))
        {
            seen.push_back("wing");
            // Holds wing events alone, so its indexes match those of seen only when no other kind
            // was recorded.
            wings.push_back(wing->event);
        }
        // Runs after the recording, so the callback already finds this event in seen; it also runs
        // for kinds that are not recorded.
        if (onEvent)
            onEvent();
        return !consumes;
    }

    bool consumes;
    std::vector<std::string> seen;
    std::vector<WingEvent> wings;
    std::function<void()> onEvent;
};

// Runs the message loop until the condition holds or the time is up.
inline bool pumpUntil(const std::function<bool()>& condition, int timeoutMs = 3000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32)timeoutMs;
    // Tested before the deadline, so a condition met during the last slice still counts as
    // success.
    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        // Posted callbacks and timers are delivered only while the loop runs, so a plain sleep
        // here would starve them; short slices let the condition be checked again soon.
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    }
    return true;
}
