/*
 * Draws the patched devices as a grid and turns mouse gestures into a selection. A rebuild reads
 * the fixtures into cells and hands the same list to the selection, so one index names a device in
 * both. The layout functions give each cell its bounds, which painting, hit tests and the lasso
 * then share. A 100 ms timer compares the look each cell should have with the one it last
 * recorded.
 */
#include "windows/DeviceGrid.h"

#include "database/TalvoDatabase.h"
#include "database/ThingModel.h"
#include "engine/DmxEngineLayer.h"
#include "fixtures/FixtureProxyFactory.h"
#include "fixtures/ShownAttributes.h"
#include "ui/AppFonts.h"
#include "ui/ColourScheme.h"
#include "windows/DeviceGridLayout.h"
#include "windows/DevicesWindow.h"

DeviceGrid::DeviceGrid(DevicesWindow& w) : window(w)
{
    if (auto* db = TalvoDatabase::getInstance())
        db->addObs(this);
    doRefresh();
    startTimer(100);
}

DeviceGrid::~DeviceGrid()
{
    stopTimer();
    if (auto* db = TalvoDatabase::getInstance())
        db->removeObs(this);
}

// Rebuilds the cells from nothing, looking up the proxies anew because a cell holds only plain
// pointers that it does not own.
void DeviceGrid::doRefresh()
{
    devicesPerRow = DeviceGridLayout::cellsPerRow(ThingModel().getIntThing("DevicesGrid", devicesPerRow));
    cells.clear();
    std::vector<DeviceSelection::Item> items;
    auto* factory = FixtureProxyFactory::getInstance();
    if (auto* db = TalvoDatabase::getInstance())
        for (auto& fixture : db->getPatchedFixtures("DeviceNumber"))
        {
            GridCell cell;
            cell.patchedFixtureId = fixture.id;
            cell.deviceNumber = (unsigned)fixture.getIntField("DeviceNumber");
            cell.name = fixture.getCustomName();
            const auto shown = ShownAttributes::of(factory->getProxyRef(fixture.id));
            cell.rgbProxy = shown.rgb;
            cell.dimmerProxy = shown.dimmer;
            items.push_back({cell.deviceNumber, cell.patchedFixtureId});
            cells.push_back(std::move(cell));
        }
    // The items were pushed in step with the cells, so index i of the selection means cells[i];
    // leaving a fixture out of just one list would shift every later index.
    selection.setItems(std::move(items));
    // The component keeps its size here, so JUCE would not make this call itself, and the new
    // cells still have empty bounds.
    resized();
    repaint();
}

void DeviceGrid::dbChanged(const char* table, int, DbChangeType)
{
    // Wrapping the name in a juce::String compares the text; the bare pointer would be compared by
    // address.
    if (juce::String(table) == "PatchedFixtures")
        doRefresh();
}

void DeviceGrid::resized()
{
    std::vector<unsigned> numbers;
    for (const auto& cell : cells)
        numbers.push_back(cell.deviceNumber);
    const auto rects = DeviceGridLayout::layout(numbers, devicesPerRow, getWidth(), getHeight());
    for (size_t i = 0; i < cells.size(); ++i)
        cells[i].bounds = rects[i];
}

void DeviceGrid::selectDevicesByNumber(const std::vector<unsigned>& numbers)
{
    selection.selectNumbers(numbers, false);
    repaint();
}

void DeviceGrid::mouseDown(const juce::MouseEvent& e)
{
    std::vector<juce::Rectangle<int>> rects;
    for (const auto& cell : cells)
        rects.push_back(cell.bounds);
    const int hit = DeviceGridLayout::hitTest(rects, e.getPosition());
    if (hit >= 0)
    {
        // This branch returns before lassoActive is set, so dragging on from a cell does not start
        // a lasso.
        selection.press(hit, e.mods.isCtrlDown(), e.mods.isShiftDown(), true);
        window.currentGroup = -1;
        repaint();
        return;
    }
    // With Ctrl held the earlier selection is still there when the lasso starts.
    if (!e.mods.isCtrlDown())
    {
        selection.clear();
        window.currentGroup = -1;
    }
    repaint();
    lassoActive = true;
    lasso = {e.x, e.y, 1, 1};
    lassoStart = e.getPosition();
}

void DeviceGrid::mouseDrag(const juce::MouseEvent& e)
{
    if (!lassoActive)
        return;
    lasso = DeviceGridLayout::lassoBetween(lassoStart, e.getPosition());
    std::vector<bool> touched;
    for (const auto& cell : cells)
        touched.push_back(DeviceGridLayout::touches(cell.bounds, lasso));
    selection.lasso(touched, e.mods.isCtrlDown());
    repaint();
}

void DeviceGrid::mouseUp(const juce::MouseEvent&)
{
    if (lassoActive)
    {
        lassoActive = false;
        repaint();
    }
    // Runs after a plain click as well as after a lasso, so the window hears once per gesture and
    // not at each drag step.
    window.viewGestureEnded(*this);
}

void DeviceGrid::paint(juce::Graphics& g)
{
    g.fillAll(mainColour);
    for (int i = 0; i < (int)cells.size(); ++i)
        paintCell(g, cells[(size_t)i], selection.isSelected(i));
    if (lassoActive)
    {
        g.setColour(darkestColour);
        g.drawRect(lasso, 1);
    }
}

CellLook DeviceGrid::lookOf(const GridCell& cell) const
{
    CellLook look;
    look.dimmer = ShownAttributes::liveDimmer(cell.dimmerProxy, layer);
    // Without a dimmer value the colour passes unscaled. Without an RGB proxy it stays white, so a
    // dimmer at 128 alone gives the grey 128, 128, 128.
    const int v = look.dimmer.value_or(255);
    int r = 255, gr = 255, b = 255;
    bool colourActive = false;
    if (layer != nullptr && cell.rgbProxy != nullptr)
        colourActive = cell.rgbProxy->getDynamicColour(layer, r, gr, b);
    look.lit = layer != nullptr && (look.dimmer.has_value() || colourActive);
    // Integer scaling by the dimmer: at 128, a red of 200 becomes 128 * 200 / 255 = 100.
    if (look.lit)
        look.colour =
            juce::Colour((juce::uint8)(v * r / 255), (juce::uint8)(v * gr / 255), (juce::uint8)(v * b / 255));
    return look;
}

int DeviceGrid::repaintChangedCells()
{
    // The levels change with the layer, which tells no one: they are compared, and only
    // a cell that shows something else is drawn again.
    if (!isShowing())
        return 0;
    int changed = 0;
    // A cell that was never drawn holds no look, and an empty optional differs from any look, so
    // it counts as changed.
    for (const auto& cell : cells)
        if (cell.painted != lookOf(cell))
        {
            repaint(cell.bounds);
            ++changed;
        }
    return changed;
}

void DeviceGrid::paintCell(juce::Graphics& g, GridCell& cell, bool selected)
{
    const float x = (float)cell.bounds.getX(), y = (float)cell.bounds.getY();
    const float w = (float)cell.bounds.getWidth(), h = (float)cell.bounds.getHeight();
    const int width = cell.bounds.getWidth(), height = cell.bounds.getHeight();

    const auto look = lookOf(cell);
    cell.painted = look;
    const int v = look.dimmer.value_or(255);
    const bool dimmerActive = look.dimmer.has_value();
    const bool lit = look.lit;

    g.setColour(lit ? look.colour : mainColour);
    g.fillRect(x, y, w, h * 0.75f);

    g.setFont(AppFonts::arial(defFontSz - 1, false));
    if (dimmerActive)
    {
        g.setColour(lightestColour);
        // The bar lies in the lower quarter, one pixel inside the frame: in a cell 102 wide, level
        // 255 gives 100 pixels and 128 about 49.
        g.fillRect(x + 1, y + (float)(3 * height / 4) + 1, (float)v * w / 255.0f - 2, h * 0.25f - 2);
        g.setColour(textColour);
        g.drawText(juce::String(v),
                   juce::Rectangle<int>(cell.bounds.getX() + 1, cell.bounds.getY() + 3 * height / 4 + 1,
                                        width - 2, height / 4 - 2),
                   juce::Justification::centred, false);
    }
    g.setColour(darkestColour);
    g.drawRect(cell.bounds, 1);

    g.setFont(AppFonts::arial(defFontSz, true));
    if (lit)
    {
        const int sum = look.colour.getRed() + look.colour.getGreen() + look.colour.getBlue();
        // The average decides the text colour: a fill of 255, 255, 200 averages about 237 and gets
        // black, while 255, 255, 0 averages 170 and gets white.
        g.setColour((float)sum / 3.0f > 220.0f ? juce::Colours::black : juce::Colours::white);
    }
    else
        g.setColour(textColour);
    const int labelHeight = dimmerActive ? 3 * height / 4 : height;
    g.drawFittedText(juce::String((int)cell.deviceNumber) + " " + cell.name, cell.bounds.getX() + 5,
                     cell.bounds.getY() + 5, width - 10, labelHeight - 10, juce::Justification::centredTop, 2,
                     0.8f);
    if (selected)
    {
        g.setColour(textColour);
        g.drawRect(cell.bounds, 2);
    }
}
