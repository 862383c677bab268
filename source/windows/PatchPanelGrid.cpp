/*
 * Shows the patch of one universe and turns a drag from the library tree into newly patched
 * fixtures. syncWithDb copies the universe's rows into labels, starts, counts and the occupancy
 * map, and painting and drag previews work from that copy without reading the rows again. A drag
 * passes through isInterestedInDragSource, which stores the channel count, then itemDragMove,
 * which stores the start, and itemDropped patches with both values. The universe tabs share a
 * single grid, and changing tab makes it load another universe.
 */
#include "windows/PatchPanelGrid.h"

#include "base/PromptService.h"
#include "database/TalvoDatabase.h"
#include "ui/ColourScheme.h"
#include "windows/PatchAddressMove.h"
#include "windows/PatchEdits.h"
#include "windows/PatchLibraryPanel.h"

namespace
{
// Indexed by the colour of a walked cell and by a copy's number modulo 2, so both uses rely on
// there being two entries.
const juce::Colour blockColours[2] = {juce::Colour(0xffff0000), juce::Colour(0xff0000ff)};
} // namespace

PatchPanelGrid::PatchPanelGrid(juce::Slider& copies) : copiesControl(copies)
{
    watch = std::make_unique<PatchedFixturesWatch>([this] { syncWithDb(); });
    syncWithDb();
}

PatchPanelGrid::~PatchPanelGrid()
{
    // The watch's callback calls syncWithDb on this object, so it goes before the members that
    // syncWithDb fills.
    watch.reset();
}

int PatchPanelGrid::copies() const
{
    return juce::jlimit(1, 512, (int)copiesControl.getValue());
}

// The index is limited to 0..7, and the rows are read again because the cached lists hold a single
// universe.
void PatchPanelGrid::setUniverse(int index)
{
    universe = juce::jlimit(0, 7, index);
    syncWithDb();
}

void PatchPanelGrid::syncWithDb()
{
    // Entry k of labels, starts and counts describes the same fixture, so the three are cleared
    // and filled together. PatchGridBlocks::walk returns that k as a cell's block and needs the
    // starts ascending, hence the order by DmxChannel.
    labels.clear();
    starts.clear();
    counts.clear();
    occupied.fill(false);
    for (const auto& row : PatchEdits::readRows("DmxChannel"))
    {
        if (row.universe != universe)
            continue;
        const int count = PatchEdits::modeChannelCount(row.modeId);
        labels.add(juce::String(row.deviceNumber) + ":" + row.customName);
        starts.push_back(row.channel);
        counts.push_back(count);
        // Both ends are limited to the array: a fixture of 5 channels at 510 marks 510 and 511,
        // and one of 4 channels at -2 marks 0 and 1.
        for (int j = juce::jmax(0, row.channel); j < row.channel + count && j < PatchPlacement::channels; ++j)
            occupied[(size_t)j] = true;
    }
    repaint();
}

void PatchPanelGrid::paint(juce::Graphics& g)
{
    const float cw = PatchPlacement::cellWidth(getWidth()), ch = PatchPlacement::cellHeight(getHeight());
    g.fillAll(mainColour);
    g.setFont(11.0f);
    const auto cells = PatchGridBlocks::walk(starts, counts);
    const int n = copies();
    for (int j = 0; j < PatchPlacement::channels; ++j)
    {
        const auto cell = PatchPlacement::cellBounds(j, cw, ch);
        const juce::Rectangle<int> whole((int)cell.getX(), (int)cell.getY(), (int)cw, (int)ch);
        g.setColour(darkestColour);
        g.drawRect(cell, 1.0f);
        const auto& look = cells[(size_t)j];
        if (look.block >= 0)
        {
            g.setColour(blockColours[look.colour].withAlpha((juce::uint8)0x33));
            g.fillRect(cell);
            if (look.labelled)
            {
                // The label may run across the block's width: 6 channels in 40 px cells give it
                // 240 px. The neighbouring cells are painted later, and their translucent fill
                // lets the text show through.
                g.setColour(juce::Colours::white);
                g.drawText(labels[look.block],
                           juce::Rectangle<int>(whole.getX() + 4, whole.getY(),
                                                whole.getWidth() * counts[(size_t)look.block],
                                                whole.getHeight()),
                           juce::Justification::topLeft, true);
            }
        }
        else
        {
            g.setColour(juce::Colours::black.withAlpha((juce::uint8)0x80));
            g.drawText(juce::String(j + 1), whole, juce::Justification::centredTop, true);
        }
        // With a start of 10, 4 channels and 3 copies this covers channels 10 to 21; channel 15
        // gives k = 5 / 4 = 1, the second copy, in blue. A mode without channels makes the range
        // empty, so the division by channelsPerFixture is not reached with zero.
        if (hoverStart >= 0 && j >= hoverStart && j < hoverStart + channelsPerFixture * n)
        {
            const int k = (j - hoverStart) / channelsPerFixture;
            g.setColour(blockColours[k % 2].withAlpha((juce::uint8)0x54));
            g.fillRect(cell);
            g.setColour(juce::Colours::black);
            g.drawRect(cell, 3.0f);
        }
    }
}

int PatchPanelGrid::draggedModeId(const SourceDetails& details)
{
    // The source component can be gone or the selection empty; the casts then give null and the
    // result is -2.
    if (auto* tree = dynamic_cast<juce::TreeView*>(details.sourceComponent.get()))
        if (auto* item = dynamic_cast<AvailableTreeItem*>(tree->getSelectedItem(0)))
            if (item->type == AvailableTreeItem::fixtureMode)
                return (int)item->id;
    // Not -1, because that is the mode id of the generic dimmer.
    return -2;
}

bool PatchPanelGrid::isInterestedInDragSource(const SourceDetails& details)
{
    // Folders of the tree describe themselves as "AvailableDeviceTree", so this comparison turns
    // them away.
    if (details.description.toString() != "AvailableDevice")
        return false;
    const int modeId = draggedModeId(details);
    // Stored here because JUCE asks for interest before it sends moves or the drop, and the
    // preview and the patch both need the count.
    channelsPerFixture = modeId == -2 ? 0 : PatchEdits::modeChannelCount(modeId);
    return true;
}

void PatchPanelGrid::itemDragMove(const SourceDetails& details)
{
    const int cell = PatchPlacement::cellUnder(details.localPosition.x, details.localPosition.y,
                                               PatchPlacement::cellWidth(getWidth()),
                                               PatchPlacement::cellHeight(getHeight()));
    const int start = PatchPlacement::findStart(occupied, cell, channelsPerFixture, copies());
    // Moves arrive far more often than the start changes, so the grid repaints just for a new
    // start. A start of -1 also lands here and removes the preview.
    if (start != hoverStart)
    {
        hoverStart = start;
        repaint();
    }
}

void PatchPanelGrid::itemDragExit(const SourceDetails&)
{
    hoverStart = -1;
    repaint();
}

void PatchPanelGrid::itemDropped(const SourceDetails& details)
{
    const int modeId = draggedModeId(details);
    // The drop uses the start last previewed, so the fixtures land where the user saw them.
    // hoverStart is cleared before the form opens, so a repaint behind it no longer draws the
    // preview.
    const int start = hoverStart;
    hoverStart = -1;
    if (start == -1 || modeId == -2)
    {
        repaint();
        return;
    }

    PromptRequest request;
    request.text = TRANS("Device number of the first fixture?");
    request.buttons = {TRANS("OK"), TRANS("Cancel")};
    request.fields.push_back({"Device number", {}, {}});
    // Button 0 is OK; with another result nothing is patched.
    if (PromptService::showForm(request) != 0)
    {
        repaint();
        return;
    }
    const auto first = PatchAddressMove::readDeviceNumber(request.fields.front().text);
    if (!first)
    {
        PromptService::showMessage(TRANS("Error"), TRANS("Device number not recognised - try again."));
        repaint();
        return;
    }
    PatchEdits::patchCopies(modeId, universe, start, channelsPerFixture, copies(), *first);
    repaint();
}

//==============================================================================
PatchPanel::PatchPanel(juce::Slider& copies) : juce::TabbedComponent(juce::TabbedButtonBar::TabsAtTop)
{
    grid = std::make_unique<PatchPanelGrid>(copies);
    // The last argument of addTab leaves ownership with the unique_ptr; otherwise several tabs
    // would each try to delete the same grid. The number is put in after translation, so a
    // translated text may place it anywhere.
    for (int i = 1; i <= 8; ++i)
        addTab(TRANS("Univ %d").replace("%d", juce::String(i)), lighterColour, grid.get(), false);
    setTabBarDepth(25);
    setOutline(0);
}

PatchPanel::~PatchPanel()
{
    // The grid member is destroyed before the TabbedComponent base, so the tabs must drop their
    // pointers to it first.
    clearTabs();
}

void PatchPanel::currentTabChanged(int index, const juce::String&)
{
    if (grid != nullptr)
        grid->setUniverse(index);
}

void PatchPanel::lookAndFeelChanged()
{
    // Each tab keeps the background colour it was given in addTab, so a new scheme has to be set
    // tab by tab.
    for (int i = 0; i < getNumTabs(); ++i)
        setTabBackgroundColour(i, lighterColour);
    repaint();
}
