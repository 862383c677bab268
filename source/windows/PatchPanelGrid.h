#pragma once

#include "windows/PatchPlacement.h"
#include "windows/PatchedFixturesWatch.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

// One universe's 512 channels as a 16 x 32 grid: the patched fixtures as coloured
// blocks, a preview while a fixture mode is dragged over it, and the drop that
// patches the chosen number of copies.
class PatchPanelGrid : public juce::Component, public juce::DragAndDropTarget
{
public:
    // `copies` is the window's number-of-fixtures control; it outlives the grid.
    explicit PatchPanelGrid(juce::Slider& copies);
    ~PatchPanelGrid() override;

    void syncWithDb();
    void setUniverse(int index);
    int getUniverse() const { return universe; }

    int getHoverStart() const { return hoverStart; }
    int getChannelsPerFixture() const { return channelsPerFixture; }
    const juce::StringArray& getLabels() const { return labels; }
    const std::vector<int>& getStarts() const { return starts; }
    bool isOccupied(int channel) const { return occupied[(size_t)channel]; }

    void paint(juce::Graphics& g) override;

    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragMove(const SourceDetails& details) override;
    void itemDragExit(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;
    bool shouldDrawDragImageWhenOver() override { return false; }

    // The fixture mode a drag from the library tree carries: its selected mode item;
    // -2 when it carries none.
    static int draggedModeId(const SourceDetails& details);

private:
    int copies() const;

    juce::Slider& copiesControl;
    int hoverStart = -1;
    int channelsPerFixture = 0;
    int universe = 0;
    juce::StringArray labels;
    std::vector<int> starts, counts;
    PatchPlacement::Occupancy occupied{};
    std::unique_ptr<PatchedFixturesWatch> watch;
};

// Eight universe tabs over the one grid.
class PatchPanel : public juce::TabbedComponent
{
public:
    explicit PatchPanel(juce::Slider& copies);
    ~PatchPanel() override;

    PatchPanelGrid& getGrid() { return *grid; }
    void currentTabChanged(int index, const juce::String& name) override;
    void lookAndFeelChanged() override;

private:
    std::unique_ptr<PatchPanelGrid> grid;
};
