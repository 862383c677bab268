#include "windows/PatchWindow.h"

#include "database/TalvoDatabase.h"
#include "fixtures/FixtureProxyFactory.h"
#include "ui/ColourScheme.h"
#include "windows/PatchEdits.h"
#include "windows/PatchLibraryPanel.h"
#include "windows/PatchPanelGrid.h"
#include "windows/PatchedFixturesTbl.h"

namespace
{
// The library tables whose changes alter what can be patched or what a mode maps.
bool isLibraryTable(const juce::String& table)
{
    return table == "FdManufacturers" || table == "FdFixtureModes" || table == "FdChannels" ||
           table == "FdChannelModes" || table == "FdChannelRange";
}
} // namespace

// Two panels split by a bar the user drags: one above the other, or side by side.
class PatchWindow::SplitPanel : public ColouredBox
{
public:
    SplitPanel(juce::Component* first, juce::Component* second, bool sideBySide, double firstShare)
        : ColouredBox(mainColour), sideBySide(sideBySide)
    {
        layout.setItemLayout(0, -0.1, -0.8, -firstShare);
        layout.setItemLayout(1, 6, 6, 6);
        layout.setItemLayout(2, -0.1, -0.8, -(1.0 - firstShare));
        bar = new juce::StretchableLayoutResizerBar(&layout, 1, sideBySide);
        addAndMakeVisible(first);
        addAndMakeVisible(bar);
        addAndMakeVisible(second);
        items = {first, bar, second};
    }
    void resized() override
    {
        layout.layOutComponents(items.data(), 3, 0, 0, getWidth(), getHeight(), !sideBySide, true);
    }
    void lookAndFeelChanged() override
    {
        colour = mainColour;
        repaint();
    }

private:
    const bool sideBySide;
    juce::StretchableLayoutManager layout;
    juce::StretchableLayoutResizerBar* bar;
    std::array<juce::Component*, 3> items{};
};

PatchWindow::PatchWindow() : SnapWindow(snapPatchWindow, TRANS("Patch Window"))
{
    // The table registers with the database before the grid, the grid before the window.
    libraryPanel = new AvailableDeviceTree();
    table = new PatchedFixturesTbl();
    auto* left = new SplitPanel(libraryPanel, table, false, 0.5); // the library over the table
    patchPanel = new PatchPanel(libraryPanel->getTreeAndSlider().getCopies());
    auto* main = new SplitPanel(left, patchPanel, true, 0.4); // that column beside the grid
    setContentOwned(main, false);
    TalvoDatabase::getInstance()->addObs(this);
    setVisible(true);
}

PatchWindow::~PatchWindow()
{
    cancelPendingUpdate();
    if (auto* db = TalvoDatabase::getInstanceWithoutCreating())
        db->deleteObs(this);
    tellOwnerClosed();
    clearContentComponent();
}

void PatchWindow::closeButtonPressed()
{
    delete this;
}

TreeAndSlider& PatchWindow::getLibrary()
{
    return libraryPanel->getTreeAndSlider();
}

void PatchWindow::patchDimmer(int deviceNumber, int universe, int channel)
{
    PatchEdits::patchDimmer(deviceNumber, universe, channel);
}

void PatchWindow::dbChanged(const char* table, int, DbChangeType)
{
    const juce::String name(table);
    const bool library = isLibraryTable(name), patch = name == "PatchedFixtures";
    if (!library && !patch)
        return;
    if (!juce::MessageManager::existsAndIsCurrentThread())
    {
        (library ? libraryDirty : patchDirty) = true;
        triggerAsyncUpdate();
        return;
    }
    if (library)
        libraryChanged();
    else
        patchChanged();
}

void PatchWindow::handleAsyncUpdate()
{
    if (libraryDirty.exchange(false))
    {
        patchDirty = false;
        libraryChanged();
    }
    if (patchDirty.exchange(false))
        patchChanged();
}

void PatchWindow::libraryChanged()
{
    FixtureProxyFactory::getInstance()->initialiseFactory();
    getLibrary().doRefresh();
    table->syncWithDb();
    patchPanel->getGrid().syncWithDb();
}

void PatchWindow::patchChanged()
{
    // The table and the grid have re-read already; the engine's channel tables follow.
    FixtureProxyFactory::getInstance()->initialiseFactory();
}
