#include "windows/DevicesWindow.h"
#include "database/PatchedFixtureModel.h"
#include "database/ThingModel.h"
#include "engine/DmxEngine.h"
#include "engine/DmxEngineLayer.h"
#include "fixtures/FixtureLibraryTestSupport.h"
#include "fixtures/FixtureProxyFactory.h"
#include "support/ShellTestSupport.h"
#include "ui/ColourScheme.h"
#include "windows/BackgroundImage.h"
#include "windows/BeamWindow.h"
#include "windows/DeviceGrid.h"
#include "windows/DevicePhysical.h"
#include "windows/DeviceSelectionListener.h"
#include "windows/DevicesGridPanel.h"
#include "windows/DevicesPhysicalPanel.h"
#include "windows/DevicesTree.h"
#include "windows/DevicesTreePanel.h"
#include "windows/DevicesWindowTabs.h"
#include "windows/HighlightLayer.h"
#include "windows/PatchWindow.h"
#include "windows/PhysicalLayout.h"

#include <atomic>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{
constexpr int dimmer8 = 9000101, rgb3 = 9000201, rgb7 = 9000203;
using Numbers = std::vector<unsigned>;

juce::MouseEvent mouseAt(juce::Component& c, juce::Point<int> p, juce::ModifierKeys mods = {})
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), p.toFloat(),
                            mods.withFlags(juce::ModifierKeys::leftButtonModifier),
                            juce::MouseInputSource::defaultPressure, 0, 0, 0, 0, &c, &c, now, p.toFloat(),
                            now, 1, false);
}

void clickAt(juce::Component& c, juce::Point<int> p, juce::ModifierKeys mods = {})
{
    c.mouseDown(mouseAt(c, p, mods));
    c.mouseUp(mouseAt(c, p, mods));
}

// Stands in for the programmer window.
class RecordingProgrammer : public DeviceSelectionListener
{
public:
    void deviceSelectionChanged() override
    {
        ++changes;
        seen = DevicesWindow::current()->getSelectedDeviceNumbers();
    }
    void refreshRecorder() override { ++recorderRefreshes; }
    DmxEngineLayer* getEngineLayer() override { return nullptr; }
    int changes = 0, recorderRefreshes = 0;
    Numbers seen;
};

// A new show on the starter library: dimmers on channels 1 to 4 as devices 1 to 4,
// an RGB par on channels 11 to 13 as device 5, a seven-channel par (strobe on its
// fifth channel, highlight value 0) on channels 21 to 27 as device 6.
class DevicesWindowTest : public StarterLibraryTest
{
protected:
    void SetUp() override
    {
        StarterLibraryTest::SetUp();
        for (int d = 1; d <= 4; ++d)
            patch(dimmer8, d - 1, d);
        patch(rgb3, 10, 5);
        patch(rgb7, 20, 6);
        FixtureProxyFactory::getInstance()->initialiseFactory();
        engine = DmxEngine::instance();
        DevicesWindow::highlightMode = false;
    }
    void TearDown() override
    {
        delete DevicesWindow::current();
        DevicesWindow::deleteHighlightLayer();
        DevicesWindow::highlightMode = false;
        FixtureProxyFactory::deleteInstance();
        DmxEngine::deleteInstance();
        StarterLibraryTest::TearDown();
    }
    void patch(int mode, int channel, int device)
    {
        PatchedFixtureModel p;
        p.createPatchedFixture(mode, 0, channel, device, "Device " + juce::String(device));
    }
    DevicesWindow& open()
    {
        auto* window = new DevicesWindow();
        window->setSize(800, 600);
        return *window;
    }
    int output(int channel)
    {
        engine->calculateFrame();
        return engine->getOutFrame()[(size_t)channel];
    }

    TempShellHome home;
    DmxEngine* engine = nullptr;
};
} // namespace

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

TEST_F(DevicesWindowTest, PlanDragFollowsThePointerAtAnyZoom)
{
    ThingModel().saveThings("DeviceWindowZoom", {"0.5"});
    auto& window = open();
    auto& tabs = window.getTabs();
    tabs.setCurrentTabIndex(1);
    auto& panel = tabs.getPhysicalPanel();
    auto& plan = panel.getPlan();
    EXPECT_FLOAT_EQ(plan.getZoom(), 0.5f);
    panel.editMenuItemChosen(1);
    ASSERT_TRUE(plan.layoutMode);

    // Icon of device 1 at (5, 25) plan units: (2, 12) pixels at half size.
    const juce::Point<int> press(10, 20);
    plan.mouseDown(mouseAt(plan, press));
    plan.mouseDrag(mouseAt(plan, press + juce::Point<int>(50, 30)));
    plan.mouseUp(mouseAt(plan, press + juce::Point<int>(50, 30)));
    const auto& icon = *plan.getIcons()[0];
    EXPECT_EQ(icon.x, 105); // 50 pixels at half size: 100 plan units
    EXPECT_EQ(icon.y, 85);
    EXPECT_TRUE(plan.dirty);

    for (int i = 0; i < 11; ++i)
        plan.tick();
    EXPECT_FALSE(plan.dirty);
    EXPECT_TRUE(ThingModel().getThings("DevGridPos")[0].endsWith("|" + juce::String(icon.patchedFixtureId) +
                                                                 "|105|85|255|255|255|0|0|10"));
}

// A show file's plan rows are outside input: a position or beam reach far off
// the plan must not size the plan's images or its beams.
TEST_F(DevicesWindowTest, StoredPlanValuesAreHeldToThePlan)
{
    const auto first = db->getPatchedFixtures("DeviceNumber")[0].id;
    const auto second = db->getPatchedFixtures("DeviceNumber")[1].id;
    ThingModel().saveThings("DevGridPos",
                            {juce::String(first) + "|999999999|999999999|255|0|0|0|999999999|999999999",
                             juce::String(second) + "|-999999999|40"});
    auto& window = open();
    auto& tabs = window.getTabs();
    tabs.setCurrentTabIndex(1);
    auto& plan = tabs.getPhysicalPanel().getPlan();
    const auto& icons = plan.getIcons();
    EXPECT_EQ(icons[0]->x, PhysicalLayout::maxCoordinate);
    EXPECT_EQ(icons[0]->y, PhysicalLayout::maxCoordinate);
    EXPECT_EQ(icons[0]->power, PhysicalLayout::maxPower);
    EXPECT_EQ(icons[0]->beamWidth, PhysicalLayout::maxBeamWidth);
    EXPECT_EQ(icons[1]->x, -PhysicalLayout::maxCoordinate);
    EXPECT_EQ(icons[1]->y, 40);
    EXPECT_LE(plan.getWidth(), PhysicalLayout::maxCoordinate + 500);
    EXPECT_LE(plan.getHeight(), PhysicalLayout::maxCoordinate + 500);

    // The plan paints them, with the red beam of device 1 lit by its layer.
    DmxEngineLayer layer(engine);
    layer.inactive = false;
    layer.setChannelVal(0, 0, 255);
    plan.setShownLayer(&layer);
    const auto picture = plan.createComponentSnapshot({0, 0, 200, 200});
    EXPECT_TRUE(picture.isValid());
    plan.setShownLayer(nullptr);

    // What is saved back is the held value.
    plan.dirty = true;
    for (int i = 0; i < 11; ++i)
        plan.tick();
    EXPECT_TRUE(ThingModel().getThings("DevGridPos")[0].endsWith("|" + juce::String(first) +
                                                                 "|4000|4000|255|0|0|0|1000|180"));
}

// A picture file of a few bytes can declare a picture of billions of pixels: the
// declared size is read from the header and checked before anything is decoded.
TEST_F(DevicesWindowTest, BackgroundImageHeaderSizeIsCheckedBeforeDecoding)
{
    auto bytesOf = [](const juce::Image& image, juce::ImageFileFormat&& format)
    {
        juce::MemoryOutputStream out;
        EXPECT_TRUE(format.writeImageToStream(image, out));
        return out.getMemoryBlock();
    };
    const juce::Image picture(juce::Image::RGB, 12, 8, true);
    const auto png = bytesOf(picture, juce::PNGImageFormat());
    auto hugePng = png;         // IHDR width and height, big-endian, at 16 and 20
    for (int offset : {16, 20}) // 60000 = 0x0000ea60
        for (auto [at, byte] : {std::pair{0, 0x00}, {1, 0x00}, {2, 0xea}, {3, 0x60}})
            hugePng[(size_t)(offset + at)] = (char)byte;
    const auto jpeg = bytesOf(picture, juce::JPEGImageFormat());
    // A GIF whose screen is 8 x 8 but whose first frame, after a comment
    // extension, is 20000 x 20000.
    const juce::uint8 gifBytes[] = {'G',  'I',  'F',  '8',  '9', 'a', 8, 0,    8,    0, 0,  0,
                                    0,    '!',  0xfe, 2,    'h', 'i', 0, ',',  0,    0, 0,  0,
                                    0x20, 0x4e, 0x20, 0x4e, 0,   2,   2, 0x44, 0x01, 0, ';'};
    const juce::MemoryBlock gif(gifBytes, sizeof(gifBytes));

    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
        std::optional<juce::Point<int>> size;
        bool loads;
    };
    const Case cases[] = {
        {"a.png", png, juce::Point<int>(12, 8), true},
        {"huge.png", hugePng, juce::Point<int>(BackgroundImage::maxSide + 1, BackgroundImage::maxSide + 1),
         false},
        {"a.jpg", jpeg, juce::Point<int>(12, 8), true},
        {"huge.gif", gif, juce::Point<int>(20000, 20000), false},
        {"cut.png", juce::MemoryBlock(png.getData(), 20), std::nullopt, false},
        {"text.png", juce::MemoryBlock("not a picture", 13), std::nullopt, false},
    };
    for (const auto& c : cases)
    {
        juce::MemoryInputStream in(c.bytes, false);
        EXPECT_EQ(BackgroundImage::declaredSize(in), c.size) << c.name;
        const auto file = folder.getChildFile(c.name);
        ASSERT_TRUE(file.replaceWithData(c.bytes.getData(), c.bytes.getSize()));
        EXPECT_EQ(BackgroundImage::load(file.getFullPathName()).isValid(), c.loads) << c.name;
    }
    EXPECT_TRUE(BackgroundImage::isAcceptedSize({8000, 5000}));
    EXPECT_FALSE(BackgroundImage::isAcceptedSize({8000, 5001}));
    EXPECT_FALSE(BackgroundImage::isAcceptedSize({0, 10}));
}

namespace
{
class ScriptedChooser : public BackgroundImageChooser
{
public:
    juce::File chooseImage(const juce::File& start) override
    {
        starts.add(start.getFullPathName());
        if (answers.isEmpty())
            return {};
        const auto f = answers[0];
        answers.remove(0);
        return f;
    }
    juce::Array<juce::File> answers;
    juce::StringArray starts;
};
} // namespace

TEST_F(DevicesWindowTest, BackgroundImageIsReadOnlyFromBoundedRegularFiles)
{
    const auto png = folder.getChildFile("stage.png");
    {
        juce::Image image(juce::Image::RGB, 8, 8, true);
        juce::FileOutputStream out(png);
        ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(image, out));
    }
    const auto text = folder.getChildFile("notes.txt");
    text.replaceWithText("not a picture");
    // A real picture padded past the cap: a decoder would stop at its end and
    // show it, so only the size check turns it away.
    const auto huge = folder.getChildFile("huge.png");
    ASSERT_TRUE(png.copyFileTo(huge));
    std::filesystem::resize_file(huge.getFullPathName().toStdString(), BackgroundImage::maxBytes + 1);
    ASSERT_TRUE(juce::ImageFileFormat::loadFrom(huge).isValid());

    EXPECT_TRUE(BackgroundImage::load(png.getFullPathName()).isValid());
    for (const juce::String& path :
         {juce::String("/dev/zero"), text.getFullPathName(), huge.getFullPathName(), folder.getFullPathName(),
          juce::String(), juce::String("relative.png")})
        EXPECT_FALSE(BackgroundImage::load(path).isValid()) << path;

    // Opening a fifo waits for a writer: the loader must not even open it.
    const auto fifo = folder.getChildFile("stage.fifo");
    ASSERT_EQ(::mkfifo(fifo.getFullPathName().toRawUTF8(), 0600), 0);
    std::atomic<bool> done{false};
    std::thread reader(
        [&]
        {
            EXPECT_FALSE(BackgroundImage::load(fifo.getFullPathName()).isValid());
            done = true;
        });
    for (int i = 0; i < 300 && !done; ++i)
        juce::Thread::sleep(10);
    EXPECT_TRUE(done) << "reading the fifo blocked";
    if (!done)
        if (const int fd = ::open(fifo.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK); fd >= 0)
            ::close(fd); // lets the blocked reader go
    reader.join();

    // An unfit choice is stored all the same, and the chooser asks again.
    auto& window = open();
    auto& panel = window.getTabs().getPhysicalPanel();
    ScriptedChooser chooser;
    chooser.answers = {juce::File("/dev/zero"), png};
    panel.chooseBackgroundImage(chooser);
    ASSERT_EQ(prompts.count(), 1u);
    EXPECT_EQ(prompts.requests()[0].title, "Image error");
    EXPECT_EQ(chooser.starts.size(), 2);
    EXPECT_EQ(chooser.starts[1], "/dev");
    EXPECT_EQ(ThingModel().getStringThing("deviceBgImage", {}), png.getFullPathName());
    EXPECT_TRUE(panel.getPlan().hasBackground());

    // Cancelling after an unfit file keeps its path.
    chooser.answers = {text};
    panel.chooseBackgroundImage(chooser);
    EXPECT_EQ(ThingModel().getStringThing("deviceBgImage", {}), text.getFullPathName());
    EXPECT_FALSE(panel.getPlan().hasBackground());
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
