#include "support/PixelDiff.h"
#include "windows/DevicesWindowTestSupport.h"

#include <functional>

namespace
{
// Three devices in a row whose beams cross each other's bodies: an RGB par with a
// beam to the right (device 1, channels 1-3), a wash with pan and tilt (device 2,
// pan 11, tilt 12, dimmer 15) and a dimmer with a beam to the left (device 3,
// channel 31). A layer of their own drives them all. Unlit dimmers 4 to 7 follow
// in the row: with one icon of seven changed the plan redraws only its area.
class PhysicalPictureTest : public StarterLibraryTest
{
protected:
    void SetUp() override
    {
        StarterLibraryTest::SetUp();
        savedMain = mainColour;
        patch(rgb3, 0, 1);
        patch(cmyWash, 10, 2);
        patch(dimmer8, 30, 3);
        for (int d = 4; d <= 7; ++d)
            patch(dimmer8, 36 + d, d);
        FixtureProxyFactory::getInstance()->initialiseFactory();
        engine = DmxEngine::instance();
        layer = std::make_unique<DmxEngineLayer>(engine);
        layer->inactive = false;
    }
    void TearDown() override
    {
        delete DevicesWindow::current();
        DevicesWindow::deleteHighlightLayer();
        layer.reset();
        FixtureProxyFactory::deleteInstance();
        DmxEngine::deleteInstance();
        mainColour = savedMain;
        StarterLibraryTest::TearDown();
    }
    void patch(int mode, int channel, int device)
    {
        PatchedFixtureModel p;
        p.createPatchedFixture(mode, 0, channel, device, "Device " + juce::String(device));
    }
    // Fresh values, places and beams, then the plan showing the layer.
    DevicePhysical& openPlan()
    {
        delete DevicesWindow::current();
        mainColour = savedMain;
        for (auto [channel, value] :
             {std::pair{0, 255}, {1, 100}, {2, 0}, {10, 200}, {11, 60}, {14, 255}, {30, 180}})
            layer->setChannelVal(0, (unsigned)channel, (unsigned char)value);
        std::vector<juce::String> rows;
        int x = 40;
        for (auto& fixture : db->getPatchedFixtures("DeviceNumber"))
        {
            const int device = fixture.getIntField("DeviceNumber");
            rows.push_back(juce::String(fixture.id) + "|" + juce::String(x) + "|60|255|255|255|" +
                           (device == 1   ? "90|70|40"
                            : device == 3 ? "270|70|40"
                                          : "0|0|10"));
            x += 70;
        }
        ThingModel().saveThings("DevGridPos", rows);

        auto* window = new DevicesWindow();
        window->setSize(800, 600);
        window->getTabs().setCurrentTabIndex(1);
        auto& plan = window->getTabs().getPhysicalPanel().getPlan();
        plan.setShownLayer(layer.get());
        return plan;
    }
    static juce::Image snapshot(DevicePhysical& plan)
    {
        return plan.createComponentSnapshot(plan.getLocalBounds());
    }

    TempShellHome home;
    DmxEngine* engine = nullptr;
    std::unique_ptr<DmxEngineLayer> layer;
    juce::Colour savedMain;
};
} // namespace

// The plan keeps its picture between repaints: every change of what it shows must
// reach the screen, and the picture kept must match one drawn from scratch.
TEST_F(PhysicalPictureTest, EveryChangeShowsAndMatchesAFreshPicture)
{
    const auto png = folder.getChildFile("stage.png");
    {
        juce::Image image(juce::Image::RGB, 8, 8, true);
        image.clear(image.getBounds(), juce::Colours::orange);
        juce::FileOutputStream out(png);
        ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(image, out));
    }
    using Step = std::function<void(DevicePhysical&)>;
    const Step nothing = [](DevicePhysical&) {};
    auto selectOnly = [](DevicePhysical& plan, unsigned device)
    {
        plan.selectDevicesByNumber({device});
        ASSERT_EQ(plan.getSelectedDeviceNumbers(), std::vector<unsigned>{device});
    };
    struct Case
    {
        const char* what;
        Step before, change;
    };
    const Case cases[] = {
        {"live colour of the par", nothing, [&](DevicePhysical&) { layer->setChannelVal(0, 1, 30); }},
        {"level of the dimmer", nothing, [&](DevicePhysical&) { layer->setChannelVal(0, 30, 40); }},
        {"level of the wash", nothing, [&](DevicePhysical&) { layer->setChannelVal(0, 14, 90); }},
        {"pan of the wash", nothing, [&](DevicePhysical&) { layer->setChannelVal(0, 10, 60); }},
        {"zoom", nothing, [](DevicePhysical& plan) { plan.setZoom(0.7f); }},
        {"beam power", [&](DevicePhysical& plan) { selectOnly(plan, 1); },
         [](DevicePhysical& plan)
         {
             auto& beams = plan.getBeamWindow();
             beams.power = 20.0f;
             beams.powerChanged = true;
             plan.beamSettingsChanged();
         }},
        {"beam direction", [&](DevicePhysical& plan) { selectOnly(plan, 3); },
         [](DevicePhysical& plan)
         {
             auto& beams = plan.getBeamWindow();
             beams.direction = 180.0f;
             beams.directionChanged = true;
             plan.beamSettingsChanged();
         }},
        {"position", nothing,
         [](DevicePhysical& plan)
         {
             auto rows = ThingModel().getThings("DevGridPos");
             std::vector<juce::String> values;
             for (auto& row : rows)
                 values.push_back(row.fromFirstOccurrenceOf("|", false, false));
             for (auto& value : values)
                 value = value.replace("|180|60|", "|180|130|"); // device 3 down
             ThingModel().saveThings("DevGridPos", values);
             plan.doRefresh();
         }},
        {"selection", nothing, [](DevicePhysical& plan) { plan.selectDevicesByNumber({2}); }},
        {"selection moves to the neighbour", [&](DevicePhysical& plan) { selectOnly(plan, 1); },
         [](DevicePhysical& plan) { plan.selectDevicesByNumber({2}); }},
        {"renamed device", nothing,
         [&](DevicePhysical& plan)
         {
             db->execQuery("UPDATE PatchedFixtures SET CustomName='Renamed at length' WHERE DeviceNumber=2");
             plan.doRefresh();
         }},
        {"beams hidden", nothing, [](DevicePhysical& plan) { plan.setShowBeams(false); }},
        {"no layer shown", nothing, [](DevicePhysical& plan) { plan.setShownLayer(nullptr); }},
        {"main colour", [](DevicePhysical& plan) { plan.setShownLayer(nullptr); },
         [](DevicePhysical&) { mainColour = juce::Colour(0xff203040); }},
        {"background image",
         [&](DevicePhysical&) { ThingModel().setStringThing("deviceBgImage", png.getFullPathName()); },
         [](DevicePhysical& plan)
         {
             ThingModel().setStringThing("deviceBgImage", {});
             plan.doRefresh();
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto& plan = openPlan();
        c.before(plan);
        plan.doRefresh(); // the background is read here
        const auto first = snapshot(plan);
        EXPECT_EQ(differingPixels(first, snapshot(plan)), 0) << "an unchanged repaint";

        c.change(plan);
        const auto changed = snapshot(plan);
        EXPECT_GT(differingPixels(first, changed), 0) << "the change does not show";
        plan.forgetPicture();
        EXPECT_EQ(differingPixels(changed, snapshot(plan)), 0) << "the kept picture went stale";
    }
    ThingModel().setStringThing("deviceBgImage", {});
}

// A repaint draws only the part of the plan in sight; what changed elsewhere is
// drawn when it comes into sight, matching a fresh picture.
TEST_F(PhysicalPictureTest, AChangeOutOfSightShowsWhenItComesIntoSight)
{
    auto& plan = openPlan();
    const auto before = snapshot(plan);
    const juce::Rectangle<int> leftPart(0, 0, 300, plan.getHeight());
    (void)plan.createComponentSnapshot(leftPart);

    layer->setChannelVal(0, 43, 200); // device 7, far right, lights up
    const auto left = plan.createComponentSnapshot(leftPart);
    EXPECT_EQ(differingPixels(left, before.getClippedImage(leftPart)), 0) << "the left part has not changed";
    const auto whole = snapshot(plan);
    EXPECT_GT(differingPixels(before, whole), 0) << "the change does not show";
    plan.forgetPicture();
    EXPECT_EQ(differingPixels(whole, snapshot(plan)), 0) << "the part out of sight went stale";
}

// A click on an icon at the far corner of a zoomed plan redraws the overlay up to
// the plan's edges, and a click back near the origin changes that corner while it
// is out of sight: each time the corner must match a fresh picture.
TEST_F(PhysicalPictureTest, ClicksAtTheFarCornerOfAZoomedPlanMatchAFreshPicture)
{
    auto& plan = openPlan();
    std::vector<juce::String> values;
    for (auto& row : ThingModel().getThings("DevGridPos"))
        values.push_back(row.fromFirstOccurrenceOf("|", false, false).replace("|460|60|", "|1000|500|"));
    ThingModel().saveThings("DevGridPos", values); // device 7 far down to the right
    plan.setZoom(2.0f);
    plan.doRefresh();
    // The icon is 70 pixels square from (2000, 1000); its name box reaches past
    // the plan's right edge.
    ASSERT_LT(plan.getWidth(), 2 * (1000 + 35 + 200));
    const auto corner =
        juce::Rectangle<int>::leftTopRightBottom(1500, 900, plan.getWidth(), plan.getHeight());
    const juce::Rectangle<int> origin(0, 0, 400, 300);
    auto fresh = [&](juce::Rectangle<int> area)
    {
        plan.forgetPicture();
        return plan.createComponentSnapshot(area);
    };

    const auto unselected = plan.createComponentSnapshot(corner);
    clickAt(plan, {2 * 1017, 2 * 517});
    ASSERT_EQ(plan.getSelectedDeviceNumbers(), std::vector<unsigned>{7});
    const auto selected = plan.createComponentSnapshot(corner);
    EXPECT_GT(differingPixels(unselected, selected), 0) << "the marker does not show";
    EXPECT_EQ(differingPixels(selected, fresh(corner)), 0) << "the corner went stale";

    clickAt(plan, {2 * 57, 2 * 77}); // device 1
    ASSERT_EQ(plan.getSelectedDeviceNumbers(), std::vector<unsigned>{1});
    (void)plan.createComponentSnapshot(origin);
    const auto later = plan.createComponentSnapshot(corner);
    EXPECT_EQ(differingPixels(unselected, later), 0) << "the marker stays after it moved away";
    EXPECT_EQ(differingPixels(later, fresh(corner)), 0) << "the corner went stale";
}
