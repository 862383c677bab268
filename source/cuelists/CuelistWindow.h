#pragma once

#include "cuelists/CuelistComponent.h"
#include "cuelists/Timeline.h"
#include "engine/DmxEngineLayer.h"
#include "ui/ColouredBox.h"
#include "ui/SnapWindow.h"

class CuelistEditorLinks;

// The cue table above the timeline, with a bar between them to share the height.
class CuelistVPanel : public ColouredBox
{
public:
    CuelistVPanel(DmxEngineLayer* layer, CuelistEditorLinks* links);
    ~CuelistVPanel() override;

    void resized() override;
    void lookAndFeelChanged() override;

    Timeline timeline{false};
    CuelistComponent table;

private:
    juce::StretchableLayoutManager layout;
    juce::StretchableLayoutResizerBar bar{&layout, 1, false};
};

// The cuelist editor: edits one cuelist at a time through a copy that plays on the
// window's own engine layer.
class CuelistWindow : public SnapWindow, public juce::DragAndDropContainer
{
public:
    // cuelistId -1: an empty, unnamed cuelist. The engine is the layer's.
    CuelistWindow(int cuelistId, DmxEngine* engine, CuelistEditorLinks* links);
    ~CuelistWindow() override;

    void closeButtonPressed() override;

    CuelistComponent& getTable() { return panel->table; }
    Timeline& getTimeline() { return panel->timeline; }
    DmxEngineLayer& getLayer() { return layer; }

    // For the command line: store the edited copy as a new cuelist and edit that one.
    bool saveNewCuelistByNumber(int number);
    bool saveNewCuelistByName(const juce::String& name);
    // Append a cue playing the look (not a palette) of that name or number.
    bool addNewCueByName(const juce::String& name);
    bool addNewCueByNumber(int number);

private:
    // Another program may destroy the window's X window: the framework is not told, and
    // the editor would live on unseen, a drop being copied landing in its copy and its
    // changes asked about at the next show. Looked for twice a second; found gone, the
    // editor closes as its close button closes it.
    class GoneWatch final : public juce::Timer
    {
    public:
        explicit GoneWatch(CuelistWindow& w) : window(w) { startTimer(500); }
        ~GoneWatch() override { stopTimer(); }

    private:
        void timerCallback() override;
        CuelistWindow& window;
    };

    DmxEngineLayer layer;
    CuelistVPanel* panel = nullptr;
    GoneWatch goneWatch{*this};
    // The close button asked about the changes already.
    bool changesAsked = false;
};
