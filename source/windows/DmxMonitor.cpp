/*
 * Shows the levels of one DMX universe at a time. The feed hands each frame to takeFrame on the
 * engine's thread, which copies the chosen universe into atomics and raises a flag; a timer on the
 * message thread turns the flag into a repaint. Eight tabs share the one grid and merely change
 * which universe it copies. The window attaches the grid once it is fully set up and detaches it
 * before taking anything down.
 */
#include "windows/DmxMonitor.h"

#include "ui/ColourScheme.h"

namespace MonitorLayout
{
juce::Rectangle<float> cellBounds(int channel, float width, float height)
{
    const float pitchX = width / (float)columns, pitchY = height / (float)rows;
    // Channels count from 1 and run along the rows: channel 18 gives row 1, column 1, and channel
    // 512 row 31, column 15.
    const int row = (channel - 1) / columns, column = (channel - 1) % columns;
    float x = 0.0f, y = 0.0f;
    for (int i = 0; i < column; ++i)
        x += pitchX;
    for (int i = 0; i < row; ++i)
        y += pitchY;
    // Two pixels stay free between cells: at a width of 640 the pitch is 40 and the cell 38 wide.
    return {x, y, pitchX - 2.0f, pitchY - 2.0f};
}

juce::Rectangle<int> textBox(juce::Rectangle<float> cell)
{
    return {(int)cell.getX(), (int)cell.getY(), (int)cell.getWidth(), (int)cell.getHeight()};
}

float barWidth(int value, float cellWidth)
{
    // In a cell 38 wide, value 127 gives 128 * 38 / 255, about 19.1, and 254 exactly 38. 255 gives
    // about 38.15, which reaches slightly into the gap.
    return (float)(value + 1) * cellWidth / 255.0f;
}

juce::String label(int channel, bool overridden)
{
    return overridden ? "*" + juce::String(channel) + "*" : juce::String(channel);
}
} // namespace MonitorLayout

//==============================================================================
MonitorGrid::MonitorGrid()
{
    takeSchemeColours();
    // Nothing behind an opaque component gets painted, so paint has to cover the whole area; the
    // background image does that.
    setOpaque(true);
    startTimer(50);
}

MonitorGrid::~MonitorGrid()
{
    MonitorFeed::instance().detach(this);
}

void MonitorGrid::takeFrame(const juce::uint8* frame)
{
    // Universe index 2 starts at byte 1024. The index goes up to 7, so a frame must hold 8 * 512 =
    // 4096 bytes. It is read once, so a tab change during the copy cannot mix two universes.
    const int offset = universeIndex.load() * MonitorLayout::channels;
    for (int i = 0; i < MonitorLayout::channels; ++i)
        values[(size_t)i].store(frame[offset + i], std::memory_order_relaxed);
    // Raised after the values are stored. Raised earlier, the timer could clear it and paint old
    // levels, with nothing left to ask for the new ones.
    dirty.store(true);
    ++framesTaken;
}

void MonitorGrid::timerCallback()
{
    // Tests and clears in one step, so a frame arriving in between is not lost.
    if (dirty.exchange(false))
        repaint();
}

void MonitorGrid::takeSchemeColours()
{
    // The order has to match the fields of Colours, since the values are assigned by position.
    colours = {darkestColour, darkerColour, lightestColour, complementColour, textColour};
}

void MonitorGrid::lookAndFeelChanged()
{
    takeSchemeColours();
    if (!getLocalBounds().isEmpty()) // otherwise the first layout draws it
        drawBackground();
    repaint();
}

void MonitorGrid::resized()
{
    drawBackground();
}

// Draws all 512 cells with plain labels into an image, so that paint has to redraw just the
// channels above zero.
void MonitorGrid::drawBackground()
{
    // An image needs at least one pixel each way, even when the component has no size yet.
    background = juce::Image(juce::Image::ARGB, juce::jmax(1, getWidth()), juce::jmax(1, getHeight()), true);
    juce::Graphics g(background);
    g.fillAll(colours.darkest);
    const float W = (float)getWidth(), H = (float)getHeight();
    g.setFont(H / (float)MonitorLayout::rows - 4.0f);
    for (int n = 1; n <= MonitorLayout::channels; ++n)
    {
        const auto cell = MonitorLayout::cellBounds(n, W, H);
        g.setColour(colours.darker);
        g.fillRect(cell);
        g.setColour(colours.text);
        g.drawText(MonitorLayout::label(n, false), MonitorLayout::textBox(cell), juce::Justification::centred,
                   true);
    }
}

void MonitorGrid::paint(juce::Graphics& g)
{
    // The image is drawn with the context's current opacity, so that is set to full first.
    g.setOpacity(1.0f);
    g.drawImageAt(background, 0, 0);
    const float W = (float)getWidth(), H = (float)getHeight();
    g.setFont(H / (float)MonitorLayout::rows - 4.0f);
    // The engine counts channels from 0 across universes: channel 1 of universe index 1 is 512.
    const int base = universeIndex.load() * MonitorLayout::channels;
    for (int n = 1; n <= MonitorLayout::channels; ++n)
    {
        const int v = getValue(n);
        if (v == 0)
            continue;
        // The reader is empty when the window was opened without an engine. A negative result
        // means the channel is not overridden.
        const bool overridden = overrideOf && overrideOf(base + n - 1) >= 0;
        const auto cell = MonitorLayout::cellBounds(n, W, H);
        g.setColour(colours.darker);
        // Wipes the plain label of the background, which would otherwise show through beside the
        // bar and under the new label.
        g.fillRect(cell);
        g.setColour(overridden ? colours.complement : colours.lightest);
        g.fillRect(cell.withWidth(MonitorLayout::barWidth(v, cell.getWidth())));
        g.setColour(colours.text);
        g.drawText(MonitorLayout::label(n, overridden), MonitorLayout::textBox(cell),
                   juce::Justification::centred, true);
    }
}

//==============================================================================
MonitorPanel::MonitorPanel() : juce::TabbedComponent(juce::TabbedButtonBar::TabsAtTop)
{
    tabColour = lighterColour;
    grid = std::make_unique<MonitorGrid>();
    for (int i = 1; i <= 8; ++i)
        addTab(TRANS("Univ $1").replace("$1", juce::String(i)), tabColour, grid.get(), false);
    setTabBarDepth(25);
    setOutline(0);
}

MonitorPanel::~MonitorPanel()
{
    MonitorFeed::instance().detach(grid.get());
    clearTabs();
}

void MonitorPanel::currentTabChanged(int index, const juce::String&)
{
    // An index of -1, for no current tab, is held at 0 by setUniverseIndex.
    if (grid != nullptr)
        grid->setUniverseIndex(index);
}

void MonitorPanel::lookAndFeelChanged()
{
    tabColour = lighterColour;
    for (int i = 0; i < getNumTabs(); ++i)
        if (getTabBackgroundColour(i) != tabColour)
            setTabBackgroundColour(i, tabColour);
    repaint();
}

//==============================================================================
DmxMonitor::DmxMonitor(DmxEngine* engine) : SnapWindow(snapDmxOutputWindow, TRANS("DMX Output"))
{
    panel = new MonitorPanel();
    // The reader keeps the plain engine pointer and uses it on each paint, so the engine has to
    // outlive the window.
    if (engine != nullptr)
        panel->getGrid().setOverrideReader([engine](int channel)
                                           { return engine->getOverrideValue((unsigned int)channel); });
    setContentOwned(panel, false);
    setVisible(true);
    // Comes last, so frames arrive when the grid already has its reader and its place in the
    // window.
    MonitorFeed::instance().attach(&panel->getGrid());
}

DmxMonitor::~DmxMonitor()
{
    // Before anything of the window goes: after this no frame reaches the grid.
    MonitorFeed::instance().detach(&panel->getGrid());
    tellOwnerClosed();
    if (onDestroyed)
        onDestroyed();
    clearContentComponent();
}

void DmxMonitor::closeButtonPressed()
{
    closing = true;
    MonitorFeed::instance().detach(&panel->getGrid());
    // The window is gone after this; no member may be touched.
    delete this;
}
