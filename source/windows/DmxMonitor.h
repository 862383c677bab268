#pragma once

#include "engine/DmxEngine.h"
#include "engine/MonitorFeed.h"
#include "ui/SnapWindow.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <functional>

// Cell geometry of the 32 x 16 channel grid.
namespace MonitorLayout
{
constexpr int columns = 16, rows = 32, channels = 512;
// Top-left corners accumulate the pitch cell by cell, as the grid is drawn.
juce::Rectangle<float> cellBounds(int channel, float width, float height);
// The text box: corner and size rounded towards zero.
juce::Rectangle<int> textBox(juce::Rectangle<float> cell);
float barWidth(int value, float cellWidth);
juce::String label(int channel, bool overridden);
} // namespace MonitorLayout

// The grid of one universe's 512 levels. The engine thread writes the values
// through takeFrame; the timer repaints at most every 50 ms after new values.
class MonitorGrid : public juce::Component, public MonitorFrameSink, private juce::Timer
{
public:
    using OverrideReader = std::function<int(int engineChannel)>;

    MonitorGrid();
    ~MonitorGrid() override;

    void takeFrame(const juce::uint8* frame) override;

    void setUniverseIndex(int index) { universeIndex.store(juce::jlimit(0, 7, index)); }
    int getUniverseIndex() const { return universeIndex.load(); }
    juce::uint8 getValue(int channel) const
    {
        return values[(size_t)channel - 1].load(std::memory_order_relaxed);
    }
    bool isDirty() const { return dirty.load(); }
    juce::int64 getFramesTaken() const { return framesTaken.load(); }
    void setOverrideReader(OverrideReader reader) { overrideOf = std::move(reader); }

    void resized() override;
    void paint(juce::Graphics& g) override;
    // The colour scheme changed: take its colours and redraw the background.
    void lookAndFeelChanged() override;

private:
    void timerCallback() override;
    void takeSchemeColours();
    void drawBackground();

    // Copies of the scheme colours, taken at construction and on each scheme change.
    struct Colours
    {
        juce::Colour darkest, darker, lightest, complement, text;
    };
    Colours colours;

    juce::Image background{juce::Image::ARGB, 100, 100, true};
    std::array<std::atomic<juce::uint8>, MonitorLayout::channels> values{};
    std::atomic<bool> dirty{false};
    std::atomic<int> universeIndex{0};
    std::atomic<juce::int64> framesTaken{0};
    OverrideReader overrideOf;
};

// Eight universe tabs over one shared grid.
class MonitorPanel : public juce::TabbedComponent
{
public:
    MonitorPanel();
    ~MonitorPanel() override;
    void currentTabChanged(int index, const juce::String& name) override;
    void lookAndFeelChanged() override;
    MonitorGrid& getGrid() { return *grid; }

    juce::Colour tabColour{0xff505050};

private:
    std::unique_ptr<MonitorGrid> grid;
};

// The "DMX Output" window. It attaches its grid to the engine's feed while it
// lives and detaches it before anything of it is destroyed.
class DmxMonitor : public SnapWindow
{
public:
    // Marks the channels this engine holds under direct control.
    explicit DmxMonitor(DmxEngine* engine = DmxEngine::instance());
    ~DmxMonitor() override;

    void closeButtonPressed() override;
    MonitorPanel& getPanel() { return *panel; }
    bool isClosing() const { return closing; }

    // Run while the window is destroyed (the main window switches its button off
    // and forgets the window).
    std::function<void()> onDestroyed;

private:
    MonitorPanel* panel;
    bool closing = false;
};
