#include "base/TermMsg.h"
#include "support/ShellTestSupport.h"
#include "support/TypedField.h"
#include "windows/DevicesWindowTestSupport.h"

#include <gtest/gtest.h>

TEST_F(DevicesWindowTest, ClicksInOneViewSelectInAllAndTellTheProgrammer)
{
    auto& window = open();
    auto& tabs = window.getTabs();
    auto& grid = tabs.getGridPanel().getGrid();
    auto& tree = tabs.getTreePanel().getTree();
    auto& plan = tabs.getPhysicalPanel().getPlan();
    tabs.setCurrentTabIndex(0);
    RecordingProgrammer programmer;
    window.setCurrentProgrammer(&programmer);
    EXPECT_EQ(programmer.changes, 1);

    ASSERT_EQ(tree.getRowCount(), 6);
    EXPECT_EQ(tree.getRow(4)->text, "5:Device 5");
    ASSERT_EQ(grid.getCells().size(), 6u);

    window.currentGroup = 12;
    clickAt(grid, grid.getCells()[2].bounds.getCentre());
    clickAt(grid, grid.getCells()[0].bounds.getCentre(), juce::ModifierKeys::ctrlModifier);
    EXPECT_EQ(window.getSelectedDeviceNumbers(), (Numbers{3, 1}));
    EXPECT_EQ(window.currentGroup, -1);
    EXPECT_EQ(tree.getSelectedDeviceNumbers(), (Numbers{3, 1}));
    EXPECT_EQ(plan.getSelectedDeviceNumbers(), (Numbers{3, 1}));
    EXPECT_EQ(programmer.changes, 3);
    EXPECT_EQ(programmer.recorderRefreshes, 3);
    EXPECT_EQ(programmer.seen, (Numbers{3, 1}));
    // Shift on the anchor (device 1) changes nothing, but the release still tells
    // the programmer, as every release does.
    clickAt(grid, grid.getCells()[0].bounds.getCentre(), juce::ModifierKeys::shiftModifier);
    EXPECT_EQ(window.getSelectedDeviceNumbers(), (Numbers{3, 1}));
    EXPECT_EQ(programmer.changes, 4);

    // The list view's rows show the mirrored selection.
    EXPECT_TRUE(tree.getRow(2)->isSelected());
    EXPECT_FALSE(tree.getRow(1)->isSelected());

    // The selection interface: the same order changes nothing, another order does.
    window.selectDevicesByNumber({3, 1}, false);
    EXPECT_EQ(programmer.changes, 4);
    window.selectDevicesByNumber({1, 3}, false);
    EXPECT_EQ(programmer.changes, 5);
    EXPECT_EQ(grid.getSelectedDeviceNumbers(), (Numbers{1, 3}));
    window.clearSelectedDevices(true);
    EXPECT_EQ(programmer.changes, 5);
    EXPECT_TRUE(plan.getSelectedDeviceNumbers().empty());

    window.setCurrentProgrammer(nullptr);
}

TEST_F(DevicesWindowTest, HighlightDrivesTheSelectionAndComesBackOnTop)
{
    auto& window = open();
    auto& tabs = window.getTabs();
    tabs.setCurrentTabIndex(2);
    auto& panel = tabs.getTreePanel();
    auto& tree = panel.getTree();

    tree.rowClicked(1, {}); // device 2
    EXPECT_EQ(output(1), 0);
    panel.buttons.highlight->setToggleState(true, juce::dontSendNotification);
    panel.buttonClicked(panel.buttons.highlight);
    EXPECT_EQ(output(1), 255); // device 2's dimmer at its highlight value
    EXPECT_EQ(output(0), 0);
    auto* layer = DevicesWindow::getHighlightLayer()->getLayer();
    EXPECT_EQ(engine->getLayers().back(), layer);

    // A new selection releases the old one.
    tree.rowClicked(3, {});
    EXPECT_EQ(output(1), 0);
    EXPECT_EQ(output(3), 255);

    // Off: emptied and sent to the bottom, under a layer that plays meanwhile.
    panel.buttons.highlight->setToggleState(false, juce::dontSendNotification);
    panel.buttonClicked(panel.buttons.highlight);
    EXPECT_EQ(output(3), 0);
    DmxEngineLayer playback(engine);
    playback.inactive = false;
    engine->addLayer(&playback);
    playback.setChannelVal(0, 24, 200); // the strobe: the topmost layer wins it
    EXPECT_EQ(engine->getLayers().front(), layer);
    EXPECT_EQ(output(24), 200);

    // On again: back on top, so the highlight's strobe value 0 wins.
    panel.buttons.highlight->setToggleState(true, juce::dontSendNotification);
    panel.buttonClicked(panel.buttons.highlight);
    tree.rowClicked(5, {}); // device 6
    EXPECT_EQ(engine->getLayers().back(), layer);
    EXPECT_EQ(output(24), 0);
    EXPECT_EQ(output(20), 255); // its dimmer
    engine->removeLayer(&playback);
}

TEST_F(DevicesWindowTest, GridShowsTheLiveOutputOfTheHighlight)
{
    ThingModel().setIntThing("DevicesGrid", 0); // stored as typed; must not divide by zero
    auto& window = open();
    auto& tabs = window.getTabs();
    tabs.setCurrentTabIndex(0);
    auto& panel = tabs.getGridPanel();
    auto& grid = panel.getGrid();
    EXPECT_EQ(grid.getDevicesPerRow(), 2);
    // Without a layer nothing is lit.
    auto before = grid.createComponentSnapshot(grid.getLocalBounds());
    const auto first = grid.getCells()[0].bounds;
    EXPECT_EQ(before.getPixelAt(first.getX() + 3, first.getY() + 3), mainColour);

    panel.monitor->setToggleState(true, juce::dontSendNotification);
    panel.buttonClicked(panel.monitor);
    DevicesWindow::highlightMode = true;
    clickAt(grid, grid.getCells()[0].bounds.getCentre());
    engine->calculateFrame();

    const auto image = grid.createComponentSnapshot(grid.getLocalBounds());
    auto colourIn = [&](int cell)
    {
        const auto b = grid.getCells()[(size_t)cell].bounds;
        return image.getPixelAt(b.getX() + 3, b.getY() + 3);
    };
    EXPECT_EQ(colourIn(0), juce::Colours::white); // dimmer at 255, no colour mix
    // The live output drives every channel: device 2's dimmer at 0 is lit black.
    EXPECT_EQ(colourIn(1), juce::Colours::black);
}

// The grid looks at the levels ten times a second; an idle rig must not make it draw.
// Only a cell whose level changed is drawn again, and nothing while the tab is hidden.
TEST_F(DevicesWindowTest, GridDrawsOnlyTheCellsWhoseLevelsChanged)
{
    auto& window = open();
    auto& tabs = window.getTabs();
    tabs.setCurrentTabIndex(0);
    auto& panel = tabs.getGridPanel();
    auto& grid = panel.getGrid();
    ASSERT_TRUE(grid.isShowing());
    auto paintNow = [&] { grid.createComponentSnapshot(grid.getLocalBounds()); };

    paintNow();
    EXPECT_EQ(grid.repaintChangedCells(), 0); // no layer: nothing lit, nothing changes

    panel.monitor->setToggleState(true, juce::dontSendNotification);
    panel.buttonClicked(panel.monitor);
    engine->calculateFrame();
    paintNow();
    EXPECT_EQ(grid.repaintChangedCells(), 0);

    DevicesWindow::highlightMode = true;
    clickAt(grid, grid.getCells()[2].bounds.getCentre()); // device 3's dimmer to full
    engine->calculateFrame();
    EXPECT_EQ(grid.repaintChangedCells(), 1);
    paintNow();
    EXPECT_EQ(grid.repaintChangedCells(), 0);

    clickAt(grid, grid.getCells()[4].bounds.getCentre()); // device 5 instead
    engine->calculateFrame();
    tabs.setCurrentTabIndex(2);
    EXPECT_EQ(grid.repaintChangedCells(), 0);
    tabs.setCurrentTabIndex(0);
    EXPECT_EQ(grid.repaintChangedCells(), 2);
}

// A native window, shown or not, is repainted by its own timer: the beam window has one
// only while it is up.
TEST_F(DevicesWindowTest, TheBeamWindowIsANativeWindowOnlyWhileShown)
{
    auto& window = open();
    auto& beams = window.getTabs().getPhysicalPanel().getPlan().getBeamWindow();
    EXPECT_FALSE(beams.isVisible());
    EXPECT_EQ(beams.getPeer(), nullptr);
    beams.toggle();
    EXPECT_TRUE(beams.isVisible());
    EXPECT_NE(beams.getPeer(), nullptr);
    beams.toggle();
    EXPECT_FALSE(beams.isVisible());
    EXPECT_EQ(beams.getPeer(), nullptr);
}

// Text that is no number typed into a box of the beam window is refused under the
// name the box shows: the power's was named "Distance".
TEST_F(DevicesWindowTest, TheBeamWindowRefusesTextUnderTheNameOfItsBox)
{
    auto& window = open();
    auto& beams = window.getTabs().getPhysicalPanel().getPlan().getBeamWindow();
    const std::pair<juce::Slider*, const char*> boxes[] = {{&beams.powerSlider, "Power"},
                                                           {&beams.directionSlider, "Direction"}};
    for (const auto& [slider, name] : boxes)
    {
        auto* box = sliderBox(*slider);
        ASSERT_NE(box, nullptr) << name;
        const double before = slider->getValue();
        takePendingConsoleText();
        typeInto(*box, "abc");
        EXPECT_EQ(slider->getValue(), before) << name;
        const auto line = takePendingConsoleText();
        EXPECT_TRUE(line.contains(juce::String(name) + ": \"abc\" is not a value")) << line;
        EXPECT_FALSE(line.contains("Distance")) << line;
    }
}

TEST_F(DevicesWindowTest, RefreshKeepsOnlyDevicesStillPatched)
{
    auto& window = open();
    auto& tabs = window.getTabs();
    tabs.setCurrentTabIndex(2);
    window.selectDevicesByNumber({4, 2, 5}, true);

    PatchedFixtureModel fixture;
    fixture.getFromDeviceNumber(2);
    db->execQuery("DELETE FROM PatchedFixtures WHERE PatchedFixtureID = ?", {fixture.id});
    db->notifyObs("PatchedFixtures", fixture.id, dbChangeComplete);

    auto& tree = tabs.getTreePanel().getTree();
    EXPECT_EQ(tree.getRowCount(), 5);
    EXPECT_EQ(tree.getSelectedDeviceNumbers(), (Numbers{4, 5}));
    EXPECT_EQ(tabs.getGridPanel().getGrid().getSelectedDeviceNumbers(), (Numbers{4, 5}));
    EXPECT_EQ(tabs.getPhysicalPanel().getPlan().getSelectedDeviceNumbers(), (Numbers{4, 5}));
    for (int id : window.getSelectedDeviceIDs())
        EXPECT_NE(id, fixture.id);
    // A click after the refresh works on the new rows.
    SelectionModifiers ctrl;
    ctrl.ctrl = true;
    tree.rowClicked(0, ctrl);
    EXPECT_EQ(tree.getSelectedDeviceNumbers(), (Numbers{4, 5, 1}));
}

// The "edit mode" menu as it opens: rows of 20 pixels, whatever the font.
TEST_F(DevicesWindowTest, EditModeMenuRowsAreTwentyPixelsHigh)
{
    auto& window = open();
    window.setVisible(true);
    auto& tabs = window.getTabs();
    tabs.setCurrentTabIndex(1);
    auto& panel = tabs.getPhysicalPanel();

    std::vector<int> heights;
    struct Inspector : juce::Timer
    {
        std::function<void()> onTick;
        void timerCallback() override { onTick(); }
    } inspector;
    inspector.onTick = [&]
    {
        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        {
            auto* c = juce::Desktop::getInstance().getComponent(i);
            if (c == &window || c->getNumChildComponents() == 0 || !c->isVisible())
                continue;
            for (auto* row : c->getChildren())
                heights.push_back(row->getHeight());
        }
        if (!heights.empty())
        {
            inspector.stopTimer();
            juce::PopupMenu::dismissAllActiveMenus();
        }
    };
    inspector.startTimer(20);
    panel.buttonClicked(panel.edit); // returns when the menu is dismissed
    ASSERT_EQ(heights.size(), 4u) << "layout mode, two submenus, beams";
    for (int h : heights)
        EXPECT_EQ(h, 20);
}

// The views keep attribute proxies and repaint from them every 100 ms: after each
// rebuild they must hold the proxies of that rebuild, whichever window made it.
TEST_F(DevicesWindowTest, ViewsFollowEveryProxyRebuildWithThePatchWindowOpen)
{
    auto& window = open(); // the Device Browser first, the patch window after it
    std::unique_ptr<PatchWindow> patch(new PatchWindow());
    auto& tabs = window.getTabs();
    auto& grid = tabs.getGridPanel().getGrid();
    auto& plan = tabs.getPhysicalPanel().getPlan();
    auto isCurrent = [this](const AttributeProxy* attribute)
    {
        if (attribute == nullptr)
            return true;
        for (int id : db->getIdList("SELECT PatchedFixtureID FROM PatchedFixtures"))
            if (auto* proxy = FixtureProxyFactory::getInstance()->getProxyRef(id))
                for (const auto& a : proxy->attributes)
                    if (a.get() == attribute)
                        return true;
        return false;
    };
    auto expectCurrent = [&]
    {
        for (const auto& cell : grid.getCells())
        {
            EXPECT_TRUE(isCurrent(cell.dimmerProxy)) << "grid, device " << cell.deviceNumber;
            EXPECT_TRUE(isCurrent(cell.rgbProxy)) << "grid, device " << cell.deviceNumber;
        }
        for (const auto& icon : plan.getIcons())
        {
            EXPECT_TRUE(isCurrent(icon->dimmerProxy)) << "plan, device " << icon->deviceNumber;
            EXPECT_TRUE(isCurrent(icon->rgbProxy)) << "plan, device " << icon->deviceNumber;
        }
    };
    // Both views show the live output, as they do while the rig plays.
    auto& gridPanel = tabs.getGridPanel();
    gridPanel.monitor->setToggleState(true, juce::dontSendNotification);
    gridPanel.buttonClicked(gridPanel.monitor);
    tabs.getPhysicalPanel().setMonitorLiveOutput(true);
    auto paintBoth = [&]
    {
        engine->calculateFrame();
        grid.createComponentSnapshot(grid.getLocalBounds());
        plan.createComponentSnapshot({0, 0, 400, 300});
    };

    // A patch change: a dimmer patched as a drop or the command line patches it.
    PatchWindow::patchDimmer(7, 0, 40);
    ASSERT_EQ(grid.getCells().size(), 7u);
    EXPECT_NE(grid.getCells().back().dimmerProxy, nullptr);
    expectCurrent();
    paintBoth();

    // A fixture-library change: the 8-bit dimmer's only channel is no dimmer any more,
    // and the views follow the new definition.
    db->execQuery("UPDATE FdChannels SET Category=0 WHERE FixtureModeID=?", {dimmer8});
    patch->dbChanged("FdChannels", 0, dbChangeComplete);
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(grid.getCells()[i].dimmerProxy, nullptr) << i;
        EXPECT_EQ(plan.getIcons()[i]->dimmerProxy, nullptr) << i;
    }
    EXPECT_NE(grid.getCells()[4].rgbProxy, nullptr); // the RGB par is as it was
    expectCurrent();
    paintBoth();
}
