#pragma once

#include "remote/ShowControlSurface.h"
#include "showcontrol/FeedbackSink.h"
#include "showcontrol/ShowControlPanel.h"
#include "ui/SnapWindow.h"

#include <functional>
#include <memory>

class DmxEngine;

// The window the show is played from. At most one is open; closing it clears every
// registration its cells made with the engine.
class ShowControlWindow : public SnapWindow, public ShowControlSurface
{
public:
    // The program's engine and OSC sender unless others are given; the program's sink
    // sends its MIDI echoes to midiOut (none without).
    explicit ShowControlWindow(DmxEngine* engine = nullptr, FeedbackSink* feedback = nullptr,
                               ProgramFeedbackSink::MidiOut* midiOut = nullptr);
    ~ShowControlWindow() override;

    // Asks first while the engine plays any layer; "No" keeps the window.
    void closeButtonPressed() override;

    ShowControlPanel& getPanel() { return *panel; }
    void deselectEverything() { panel->deselectEverything(); }
    void reset() { panel->resetOutput(); }
    void saveCurrentSettingsToSnapshot(int snapshotId) { panel->saveCurrentSettingsToSnapshot(snapshotId); }

    // The programmer and the cuelist editor saved: the cells that play it follow.
    void lookSaved(int lookId, bool isPalette) { panel->lookSaved(lookId, isPalette); }
    void cuelistSaved(int cuelistId) { panel->cuelistSaved(cuelistId); }

    // Remote control.
    void setGrandMasterFader(double value) override;
    void setSpeedFader(double value) override;
    void clickTapButton() override;
    void clickResyncButton() override;
    void resetOutput() override { reset(); }
    bool playsImmediately() const override;
    int getSubmasterPages() const override;
    int getFadersPerPage() const override;
    int getNumFaders() const override;
    DmxEngineLayer* getFaderLayer(int fader) override;
    void setFaderValue(int fader, double value) override;
    CellGrid getButtonGrid() const override;
    bool buttonHasItem(int cell) const override;
    DmxEngineLayer* getButtonLayer(int cell) override;
    void setButtonOn(int cell, bool on) override;
    CellGrid getSnapshotGrid() const override;
    bool snapshotHasItem(int cell) const override;
    void setSnapshotOn(int cell, bool on) override;
    void addLightTargetsOf(const TalvoEvent& event, std::vector<LightTarget>& targets) const override;

    // What the program sends its OSC and MIDI peers (tests hand in their own sink).
    ProgramFeedbackSink& getProgramFeedback() { return programFeedback; }

    // Told when the window is gone (tests).
    std::function<void()> onDestroyed;

private:
    DmxEngine& engine;
    ProgramFeedbackSink programFeedback;
    ShowControlPanel* panel;
};
