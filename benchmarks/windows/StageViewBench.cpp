/*
 * Measures repaints of the stage plan in a real devices window: unchanged, with one head moving,
 * with every icon changing, and after selection clicks on a very large plan. Each benchmark builds
 * a show object first, which fills a temporary database, starts the fixture factory and opens the
 * window, so setup stays outside the timed loop. In the moving cases, values go from the layer
 * through the engine's calculateFrame to the plan, which is then drawn into an image. Database,
 * factory, engine and highlight layer are shared by the whole process, so each show takes its own
 * down before the next is built.
 */
#include "BenchShowFolder.h"

#include <benchmark/benchmark.h>

#include "database/PatchedFixtureModel.h"
#include "database/ShowSchema.h"
#include "database/TalvoDatabase.h"
#include "database/ThingModel.h"
#include "engine/DmxEngine.h"
#include "engine/DmxEngineLayer.h"
#include "fixtures/AttributeProxy.h"
#include "fixtures/FixtureProxyFactory.h"
#include "fixtures/StarterFixtureLibrary.h"
#include "ui/X11Atoms.h"
#include "windows/DevicePhysical.h"
#include "windows/DevicesPhysicalPanel.h"
#include "windows/DevicesWindow.h"
#include "windows/DevicesWindowTabs.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
// 500 devices on the stage plan, 20 to a row, each with a beam: 200 washes (pan,
// tilt, dimmer, colour) and 300 RGB pars, every channel driven on the live output.
class StageShow
{
public:
    StageShow() : folder("ombra-stage-bench")
    {
        auto* db = TalvoDatabase::getInstance();

        int universe = 0, channel = 0;
        db->startTransaction();
        for (int d = 1; d <= 500; ++d)
        {
            const bool wash = d <= 200;
            const int footprint = wash ? 11 : 3;
            // A device that would cross the end of a universe starts the next one. Washes fit 46
            // to a universe (506 channels), so the 200 of them end at channel 176 of universe 4;
            // 112 pars fill that one to exactly 512, and the last par ends in universe 6.
            if (channel + footprint > 512)
                universe++, channel = 0;
            PatchedFixtureModel p;
            p.createPatchedFixture(wash ? 9000501 : 9000201, universe, channel, d,
                                   "Device " + juce::String(d));
            channel += footprint;
        }
        db->endTransaction();

        std::vector<juce::String> rows;
        for (auto& fixture : db->getPatchedFixtures("DeviceNumber"))
        {
            // The position follows the device number, while the row is keyed by the database id,
            // so the devices must be stored first. Device 21 has index 20 and goes to x 20, y 80,
            // the start of the second row.
            const int index = fixture.getIntField("DeviceNumber") - 1;
            rows.push_back(juce::String(fixture.id) + "|" + juce::String(20 + 60 * (index % 20)) + "|" +
                           juce::String(20 + 60 * (index / 20)) + "|255|200|100|" +
                           juce::String(index % 360) + "|120|30");
        }
        ThingModel().saveThings("DevGridPos", rows);

        FixtureProxyFactory::getInstance()->initialiseFactory();
        engine = DmxEngine::instance();
        // With the engine's thread stopped, the output changes only when a frame is calculated
        // here or in a benchmark's loop, so no change slips in between two repaints.
        engine->stopThread(3000);
        layer = std::make_unique<DmxEngineLayer>(engine);
        layer->inactive = false;
        engine->addLayer(layer.get());
        // 4096 channels are eight universes, enough for the patch, which ends in universe 6. The
        // factor 37 spreads the levels: channel 6 gets 222, channel 7 gets 259 % 256 = 3.
        for (unsigned c = 0; c < 4096; ++c)
            layer->setChannelVal(c / 512, c % 512, (unsigned char)(c * 37 % 256));
        engine->stepFrame();

        window = new DevicesWindow();
        window->setSize(1600, 1000);
        window->getTabs().setCurrentTabIndex(1);
        auto& panel = window->getTabs().getPhysicalPanel();
        panel.setMonitorLiveOutput(true);
        plan = &panel.getPlan();
    }
    ~StageShow()
    {
        // The window goes first, as its plan is drawn from the layer's output and the factory's
        // proxies. The engine holds a plain pointer to the layer, so the layer is removed from it
        // before being freed, and the engine itself goes last.
        delete window;
        DevicesWindow::deleteHighlightLayer();
        engine->removeLayer(layer.get());
        layer.reset();
        FixtureProxyFactory::deleteInstance();
        DmxEngine::deleteInstance();
    }

    BenchShowFolder folder; // first: goes last
    DmxEngine* engine = nullptr;
    std::unique_ptr<DmxEngineLayer> layer;
    // Owned and deleted in the destructor; plan points into it and is dead from then on.
    DevicesWindow* window = nullptr;
    DevicePhysical* plan = nullptr;
};
} // namespace

// One repaint of the whole plan as the 100 ms timer asks for it.
static void BM_StageViewRepaint500DevicesWithBeams(benchmark::State& state)
{
    StageShow show;
    const auto area = show.plan->getLocalBounds().withSize(1600, 960);
    for (auto _ : state)
    {
        auto image = show.plan->createComponentSnapshot(area);
        benchmark::DoNotOptimize(image);
    }
    state.counters["icons"] = (double)show.plan->getIcons().size();
}
BENCHMARK(BM_StageViewRepaint500DevicesWithBeams)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same while one moving head pans between repaints: only its area is redrawn.
static void BM_StageViewRepaintOneHeadMoving(benchmark::State& state)
{
    StageShow show;
    const auto area = show.plan->getLocalBounds().withSize(1600, 960);
    std::vector<int> panChannels;
    for (const auto& icon : show.plan->getIcons())
        if (icon->panTiltProxy != nullptr)
            panChannels.push_back(icon->panTiltProxy->engineChannel(icon->panTiltProxy->panOffset));
    size_t frame = 0;
    for (auto _ : state)
    {
        // One head per frame, in turn. The list must not be empty, or the modulo divides by zero;
        // the washes fill it. With 200 heads, the first gets 0 at frame 0 and 1400 % 256 = 120 at
        // frame 200, so a head's value differs on each return.
        const int c = panChannels[frame % panChannels.size()];
        show.layer->setChannelVal((unsigned)c / 512, (unsigned)c % 512, (unsigned char)(frame * 7 % 256));
        // The new value sits only in the layer until a frame is calculated, so this must come
        // before the snapshot.
        show.engine->calculateFrame();
        auto image = show.plan->createComponentSnapshot(area);
        benchmark::DoNotOptimize(image);
        ++frame;
    }
}
BENCHMARK(BM_StageViewRepaintOneHeadMoving)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A chase over the whole rig: every icon's level steps each repaint (washes by
// their dimmer, pars by their red), so every one of the 500 looks changes.
static void BM_StageViewRepaint500IconsAllChanging(benchmark::State& state)
{
    StageShow show;
    const auto area = show.plan->getLocalBounds().withSize(1600, 960);
    std::vector<int> levelChannels;
    for (const auto& icon : show.plan->getIcons())
    {
        // The dimmer is tried first, so an icon with both a dimmer and a colour is listed once, by
        // its dimmer.
        if (icon->dimmerProxy != nullptr)
            levelChannels.push_back(icon->dimmerProxy->engineChannel(icon->dimmerProxy->channelOffset));
        else if (icon->rgbProxy != nullptr)
            levelChannels.push_back(icon->rgbProxy->engineChannel(icon->rgbProxy->channelOffsets[0]));
    }
    const unsigned char steps[] = {255, 220, 180, 140, 100, 70, 40, 10};
    size_t frame = 0;
    for (auto _ : state)
    {
        for (size_t i = 0; i < levelChannels.size(); ++i)
        {
            const auto c = (unsigned)levelChannels[i];
            // Neighbouring entries of steps differ, also from 10 back to 255, so each icon changes
            // on every frame: icon 3 gets 140, then 100, and 255 at frame 5.
            show.layer->setChannelVal(c / 512, c % 512, steps[(i + frame) % 8]);
        }
        show.engine->calculateFrame();
        auto image = show.plan->createComponentSnapshot(area);
        benchmark::DoNotOptimize(image);
        ++frame;
    }
    state.counters["changing"] = (double)levelChannels.size();
}
BENCHMARK(BM_StageViewRepaint500IconsAllChanging)->Unit(benchmark::kMillisecond)->MinTime(2.0);

namespace
{
// The plan at its limits: zoom 2.0 and one icon at the farthest allowed position,
// so the plan is about 8000 pixels square; a few devices near the origin.
class FarPlanShow
{
public:
    FarPlanShow() : folder("ombra-far-plan-bench")
    {
        std::vector<juce::String> rows;
        for (int d = 1; d <= 10; ++d)
        {
            PatchedFixtureModel p;
            p.createPatchedFixture(9000101, 0, d - 1, d, "Device " + juce::String(d));
            // Devices 1 to 9 stand in a row at y 40, with x from 100 to 580. Device 10 alone, at
            // 4000, stretches the plan to about 8000 pixels at zoom 2.
            const int at = d == 10 ? 4000 : 40 + 60 * d;
            rows.push_back(juce::String(p.id) + "|" + juce::String(at) + "|" +
                           juce::String(d == 10 ? 4000 : 40));
        }
        ThingModel().saveThings("DevGridPos", rows);
        ThingModel().saveThings("DeviceWindowZoom", {"2"});
        FixtureProxyFactory::getInstance()->initialiseFactory();
        window = new DevicesWindow();
        window->setSize(1600, 1000);
        window->getTabs().setCurrentTabIndex(1);
        plan = &window->getTabs().getPhysicalPanel().getPlan();
    }
    ~FarPlanShow()
    {
        delete window;
        DevicesWindow::deleteHighlightLayer();
        FixtureProxyFactory::deleteInstance();
        DmxEngine::deleteInstance();
    }
    // Hands the plan a left press and release directly, without the desktop. The position is in
    // the plan's own zoomed pixels; press and release share one place and time with the dragged
    // flag off, so it counts as a click and not a drag.
    void click(juce::Point<int> at)
    {
        const auto now = juce::Time::getCurrentTime();
        const juce::MouseEvent e(juce::Desktop::getInstance().getMainMouseSource(), at.toFloat(),
                                 juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier),
                                 juce::MouseInputSource::defaultPressure, 0, 0, 0, 0, plan, plan, now,
                                 at.toFloat(), now, 1, false);
        plan->mouseDown(e);
        plan->mouseUp(e);
    }

    BenchShowFolder folder; // first: goes last
    DevicesWindow* window = nullptr;
    DevicePhysical* plan = nullptr;
};
} // namespace

// A click that selects another icon, then the repaint of the part in sight.
static void BM_StageViewSelectionClickOnAFarPlan(benchmark::State& state)
{
    FarPlanShow show;
    const auto area = juce::Rectangle<int>(1600, 960);
    // The centres of devices 1 and 2 at zoom 2.
    const juce::Point<int> centres[] = {{2 * (100 + 17), 2 * (40 + 17)}, {2 * (160 + 17), 2 * (40 + 17)}};
    // The first paint draws the whole picture once; the clicks come after it.
    show.click(centres[1]);
    (void)show.plan->createComponentSnapshot(area);
    size_t n = 0;
    for (auto _ : state)
    {
        // Starts with device 1, as device 2 was selected before the loop, so each click, the first
        // included, changes the selection.
        show.click(centres[n++ % 2]);
        auto image = show.plan->createComponentSnapshot(area);
        benchmark::DoNotOptimize(image);
    }
    state.counters["planWidth"] = show.plan->getWidth();
}
BENCHMARK(BM_StageViewSelectionClickOnAFarPlan)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv)
{
    // Run on a bare Xvfb, like the window tests.
    ensureWindowManagerAtoms();
    // Lives until main returns, so JUCE's GUI outlasts the windows that the benchmarks open and
    // close.
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
