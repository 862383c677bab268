/*
 * Declares the object that cells, snapshots and master controls call back into, through three
 * interfaces it implements itself. It owns the panels, the lanes and the prefs window, while the
 * engine and the feedback sink are references that must outlive it. Member order matters, because
 * members are destroyed in reverse and some hold references to earlier ones.
 */
#pragma once

#include "showcontrol/EventButtonPanel.h"
#include "showcontrol/FeedbackSink.h"
#include "showcontrol/HorizPanel.h"
#include "showcontrol/MasterControls.h"
#include "showcontrol/ShowControlContext.h"
#include "showcontrol/ShowPrefsWindow.h"
#include "showcontrol/SnapshotPanel.h"
#include "showcontrol/SubmasterStrip.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>

// Being incomplete here, the type must be complete where lanes are created or destroyed, so the
// constructor and destructor belong in the source file.
class Timeline;

// The content of the show-control window, top to bottom: event buttons and faders,
// the snapshots and timeline lanes, the master strip. It is what the cells share.
class ShowControlPanel : public juce::Component,
                         public juce::DragAndDropContainer,
                         public ShowControlContext,
                         public SnapshotTargets,
                         public MasterActions
{
public:
    ShowControlPanel(DmxEngine& engine, FeedbackSink& feedback);
    ~ShowControlPanel() override;

    // The cells' context.
    DmxEngine& getEngine() override { return engine; }
    FeedbackSink& getFeedback() override { return feedback; }
    // Dereferences prefs, so it is valid only between the window's creation in the constructor and
    // its reset in the destructor.
    bool isEditMode() const override { return prefs->isVisible(); }
    void deselectEverything() override;
    void selectionChanged() override;
    bool isMidiLatching() const override { return midiLatching; }
    void openLane(juce::Component* cell, int cuelistId, DmxEngineLayer* layer) override;
    void reloadLane(juce::Component* cell, int cuelistId, DmxEngineLayer* layer) override;
    void closeLane(juce::Component* cell) override;
    bool hasLane(juce::Component* cell) const override { return lanes.count(cell) != 0; }
    void relayout() override { resized(); }

    void saveCurrentSettingsToSnapshot(int snapshotId) override;
    void recallSnapshot(int snapshotId) override;
    void resetOutput() override;
    void setEditMode(bool on) override;

    // A look or palette was saved elsewhere: the cells that play it take the new content.
    void lookSaved(int lookId, bool isPalette);
    // A cuelist was saved: bound buttons and faders playing that very cuelist are reloaded.
    void cuelistSaved(int cuelistId);

    void paint(juce::Graphics& g) override;
    void resized() override;
    void lookAndFeelChanged() override;

    // These references stay valid as long as the panel does, since its parts are not replaced
    // after construction.
    EventButtonPanel& getButtons() { return *buttons; }
    SubmasterStrip& getFaders() { return *faders; }
    SnapshotPanel& getSnapshots() { return *snapshots; }
    MasterControls& getMasters() { return *masters; }
    ShowPrefsWindow& getPrefs() { return *prefs; }
    juce::Component& getLaneHolder() { return laneHolder; }
    int getLaneCount() const { return (int)lanes.size(); }

private:
    class LaneHolder : public juce::Component
    {
    public:
        void paint(juce::Graphics& g) override;
    };

    DmxEngine& engine;
    FeedbackSink& feedback;
    // Read from the stored settings once, at construction; a later change there doesn't reach this
    // panel.
    bool midiLatching = false;
    bool showLower = true;

    // Keyed by the cell that opened the lane. The key is used for lookup only and doesn't own the
    // cell, so closeLane() must be called before a cell goes away.
    std::map<juce::Component*, std::unique_ptr<Timeline>> lanes;
    LaneHolder laneHolder;
    std::unique_ptr<MasterControls> masters;
    std::unique_ptr<EventButtonPanel> buttons;
    std::unique_ptr<SubmasterStrip> faders;
    // Takes the buttons and faders by reference, so it is declared after them and destroyed before
    // them.
    std::unique_ptr<HorizPanel> horiz;
    std::unique_ptr<SnapshotPanel> snapshots;
    std::unique_ptr<juce::TabbedComponent> lower;
    juce::StretchableLayoutManager layout;
    std::unique_ptr<juce::StretchableLayoutResizerBar> bar;
    std::unique_ptr<ShowPrefsWindow> prefs;
};
