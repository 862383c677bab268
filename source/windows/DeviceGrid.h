#pragma once

#include "database/DbObservable.h"
#include "windows/DeviceSelection.h"
#include "windows/DeviceView.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

class DevicesWindow;
class DmxEngineLayer;
class RgbProxy;
class SimpleProxy;

// What a cell shows of its device's levels on the grid's layer.
struct CellLook
{
    bool lit = false;
    juce::Colour colour; // its fill when lit
    std::optional<int> dimmer;
    bool operator==(const CellLook&) const = default;
};

// One device of the grid, with the attributes its cell shows.
struct GridCell
{
    RgbProxy* rgbProxy = nullptr;
    SimpleProxy* dimmerProxy = nullptr;
    juce::Rectangle<int> bounds;
    int patchedFixtureId = 0;
    unsigned deviceNumber = 0;
    juce::String name;
    std::optional<CellLook> painted; // as last drawn
};

// The Grid tab: a cell per device, in rows of "DevicesGrid" cells, each filled
// with the colour and intensity one engine layer drives (the programmer's, or the
// live output). Clicks and a lasso select; the selection keeps its order.
class DeviceGrid : public juce::Component, public DbObserver, public DeviceView, private juce::Timer
{
public:
    explicit DeviceGrid(DevicesWindow& window);
    ~DeviceGrid() override;

    void doRefresh() override;
    void dbChanged(const char* table, int id, DbChangeType type) override;

    void selectDevicesByNumber(const std::vector<unsigned>& numbers) override;
    std::vector<unsigned> getSelectedDeviceNumbers() const override { return selection.selectedNumbers(); }
    std::vector<int> getSelectedDeviceIDs() const override { return selection.selectedIds(); }

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    void setLayer(DmxEngineLayer* newLayer) { layer = newLayer; }
    DmxEngineLayer* getLayer() const { return layer; }
    bool monitorLiveOutput = false;

    const std::vector<GridCell>& getCells() const { return cells; }
    int getDevicesPerRow() const { return devicesPerRow; }
    const DeviceSelection& getSelection() const { return selection; }
    bool isLassoActive() const { return lassoActive; }

    // Asks for a repaint of the cells whose levels differ from what they show, and
    // returns how many; nothing while the grid is not on screen.
    int repaintChangedCells();

private:
    void timerCallback() override { repaintChangedCells(); }
    CellLook lookOf(const GridCell& cell) const;
    void paintCell(juce::Graphics& g, GridCell& cell, bool selected);

    DevicesWindow& window;
    std::vector<GridCell> cells;
    DeviceSelection selection;
    int devicesPerRow = 10;
    bool lassoActive = false;
    juce::Rectangle<int> lasso;
    juce::Point<int> lassoStart;
    DmxEngineLayer* layer = nullptr;
};
