#pragma once

#include "showcontrol/ShowControlContext.h"
#include "showcontrol/ShowControlPages.h"
#include "showcontrol/ShowControlSlider.h"
#include "showcontrol/SubUpDownSlider.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>
#include <vector>

// The pages of submaster faders. A look fader plays its look at the fader's level
// with its fade times; a cuelist fader runs its cuelist under the fader as level and
// shows a lane while it runs.
class SubmasterStrip : public ShowControlPages, public juce::Slider::Listener, private juce::Timer
{
public:
    SubmasterStrip(ShowControlContext& context, const CellGrid& grid);
    ~SubmasterStrip() override;

    void initialise();
    // Binds the fader at the row's place to the row. Without registerCue the fader only
    // takes the row's settings that need no new engine layer (name, triggers, override):
    // what it plays goes on playing.
    void initialiseFader(const ShowControlModel& row, int showDataId, bool registerCue = true);
    void reloadFader(int faderIndex);
    // The look the fader plays was saved elsewhere: it takes the new content where it
    // stands. Cuelist faders and unbound faders: nothing.
    void reloadLookFader(int faderIndex);
    void killTimeline(ShowControlSlider* fader);
    // Takes what the fader plays off the output at once and sets it to 0, before its
    // binding changes or goes.
    void stopAtOnce(ShowControlSlider* fader);

    // Stops every fader's cue and sets it to 0 (the window's output reset).
    void resetFaders();

    void sliderValueChanged(juce::Slider* slider) override;
    bool handleEvent(TalvoEvent* event) override;
    // Removes the lanes of cuelists that ended by themselves (the timer's work).
    void checkFinished();

    void dropItems(int slot, bool cuelists, const std::vector<int>& ids);

    const std::vector<std::unique_ptr<ShowControlSlider>>& getFaders() const { return faders; }
    int getFadersPerPage() const { return grid.columns; }
    int getPageCount() const { return grid.pages; }
    DmxEngineLayer* layerOf(ShowControlSlider* fader) const;
    ShowControlContext& getContext() { return context; }

    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;

private:
    void timerCallback() override { checkFinished(); }
    juce::Component& cellAt(int slot) const override { return *faders[(size_t)slot]; }
    void layOutPage(int page, int width, int height) override;
    void recolourCells() override;
    bool isSlotBound(int slot) const override { return faders[(size_t)slot]->isBound(); }
    void bindDropped(int slot, std::unique_ptr<ShowControlModel> row) override;
    // Only the tab's text changes: the faders, and what they play, stay as they are.
    void tabRenamed() override { nameTabs(); }
    void markDropTarget(juce::Component& cell, bool on) override;
    void toggle(ShowControlSlider* fader);
    int largestShowDataId() const;

    ShowControlContext& context;
    std::vector<std::unique_ptr<SubUpDownSlider>> companions;
    std::vector<std::unique_ptr<ShowControlSlider>> faders;
    std::map<ShowControlSlider*, DmxEngineLayer*> layers;
};
