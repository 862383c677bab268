/*
 * Steps the engine by hand, one frame per stepFrame call, and compares channels of the output
 * frame with exact values. A test fills a ChannelTables, builds a ReadyEngine from it, adds layers
 * and reads getOutFrame after the step, so invert flags, defaults and held values go into the
 * table before the engine is built. The engine's layer list holds plain pointers: the tests own
 * the layers, declare them after the engine and take them out again before they go.
 */
#include "PlaybackTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace
{
using playback::colourCh;
using playback::dimmerCh;
using playback::panCh;

// The differing numbers make the merge treat the channels differently: in the cases below, dimmer
// and colour keep the highest value and follow the grand master, while pan takes the topmost layer
// and ignores it.
ChannelTables mergeTables()
{
    return tablesWith({{dimmerCh, 7}, {colourCh, 2}, {panCh, 1}});
}

// The defaults describe a plain layer that plays at full level. The cases fill the members by
// position, so {200, false, true, 0x8000} is value 200, not additive, blending, at half level; a
// new member belongs at the end.
struct LayerSpec
{
    int value;
    bool additive = false;
    bool blend = false;
    int level = 0xffff;
    bool paused = false;
    bool inactive = false;
};

struct MergeCase
{
    const char* what;
    int channel;
    std::vector<LayerSpec> layers; // bottom first
    int expected;
    int grandMaster = 255;
    bool invert = false;
    // -1 sets no override. 0 is a real one: it forces the channel dark although the layer gives
    // 255.
    int overrideValue = -1;
};
} // namespace

TEST(EngineMerge, Table)
{
    // Half level is 0x8000 of 0xffff. In the blend case 200 * 0x8000 / 0xffff truncates to 100 and
    // 100 * 0x7fff / 0xffff to 49, which add up to 149 and not 150. Inversion comes before the
    // grand master: 55 becomes 200, then 200 * 128 / 255 = 100; the other way round would give
    // 228.
    const MergeCase cases[] = {
        {"dimmer: highest takes precedence", dimmerCh, {{100}, {50}}, 100},
        {"pan: topmost layer wins", panCh, {{100}, {50}}, 50},
        {"colour is an intensity channel", colourCh, {{100}, {50}}, 100},
        {"equal intensity replaces", dimmerCh, {{80}, {80}}, 80},
        {"two additive layers add up and clip", dimmerCh, {{100, true}, {200, true}}, 255},
        {"additive below a normal layer's lower value", dimmerCh, {{100, true}, {50}}, 100},
        {"additive layer drives pan like a normal one", panCh, {{100}, {60, true}}, 60},
        {"blend at half level", panCh, {{100}, {200, false, true, 0x8000}}, 149},
        {"blend at full level", panCh, {{100}, {200, false, true, 0xffff}}, 200},
        {"blend at level 0 leaves the lower layer", panCh, {{100}, {200, false, true, 0}}, 100},
        {"paused layer is skipped", panCh, {{100}, {200, false, false, 0xffff, true}}, 100},
        {"inactive layer is skipped", dimmerCh, {{10}, {200, false, false, 0xffff, false, true}}, 10},
        {"level scales a dimmer", dimmerCh, {{200, false, false, 0x8000}}, 100},
        {"inverted dimmer at 0", dimmerCh, {{0}}, 255, 255, true},
        {"grand master on a dimmer", dimmerCh, {{255}}, 128, 128},
        {"grand master on colour", colourCh, {{255}}, 128, 128},
        {"grand master leaves pan", panCh, {{255}}, 255, 128},
        {"inverted dimmer under the grand master", dimmerCh, {{55}}, 100, 128, true},
        {"override beats the grand master", dimmerCh, {{255}}, 0, 128, false, 0},
        {"override on pan", panCh, {{3}}, 77, 255, false, 77},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ChannelTables t = mergeTables();
        t.invert[(size_t)c.channel] = c.invert ? 1 : 0;
        ReadyEngine e(t);
        e.engine.setGrandMaster(c.grandMaster);
        e.engine.setOverrideValue((unsigned)c.channel, c.overrideValue);
        std::vector<std::unique_ptr<DmxEngineLayer>> layers;
        for (const auto& spec : c.layers)
        {
            // Allocated one by one, so the address the engine gets stays valid when the vector
            // grows.
            auto layer = std::make_unique<DmxEngineLayer>(&e.engine);
            layer->setChannelVal(0, (unsigned)c.channel, (unsigned char)spec.value);
            layer->additive = spec.additive;
            layer->blend = spec.blend;
            layer->level = spec.level;
            layer->paused = spec.paused;
            layer->inactive = spec.inactive;
            e.engine.addLayer(layer.get());
            // Has to follow addLayer, since the move leaves layer null.
            layers.push_back(std::move(layer));
        }
        e.engine.stepFrame();
        EXPECT_EQ(e.engine.getOutFrame()[(size_t)c.channel], c.expected);
        for (auto& layer : layers)
            e.engine.removeLayer(layer.get());
    }
}

TEST(EngineMerge, LayerAtLevelZeroRetiresAtTheEndOfTheFrame)
{
    ReadyEngine e(mergeTables());
    DmxEngineLayer bottom(&e.engine), top(&e.engine);
    bottom.inactive = top.inactive = false;
    bottom.setChannelVal(0, panCh, 100);
    top.setChannelVal(0, panCh, 200);
    top.level = 0;
    e.engine.addLayer(&bottom);
    e.engine.addLayer(&top);

    top.autoFade = std::make_unique<LayerFade>(LayerFade{0xffff, 0, 1000, 0});
    // 2000 lies past the fade's 1000, so the very first step ends it.
    top.autoFade->elapsedMs = 2000;
    e.engine.stepFrame(); // the fade ends in this frame's step and the level reaches 0
    EXPECT_EQ(top.level, 0);
    EXPECT_TRUE(top.inactive);

    // Woken by hand and turned into a blend layer, top still stands at level 0, so the next frame
    // has to retire it again. The frame after that shows bottom's 100 alone.
    top.inactive = false;
    top.blend = true;
    e.engine.stepFrame();
    EXPECT_TRUE(top.inactive);
    e.engine.stepFrame();
    EXPECT_EQ(e.engine.getOutFrame()[panCh], 100);
    e.engine.removeLayer(&top);
    e.engine.removeLayer(&bottom);
}

TEST(EngineMerge, ReleasedChannelsHoldTheirLastValue)
{
    ChannelTables t = mergeTables();
    // Differs from the layer's 200, so the output tells a held value from a default.
    t.defaultValue[panCh] = 30;
    ReadyEngine e(t);
    DmxEngineLayer layer(&e.engine);
    layer.inactive = false;
    layer.setChannelVal(0, panCh, 200);
    e.engine.addLayer(&layer);
    e.engine.stepFrame();
    e.engine.removeLayer(&layer);
    e.engine.stepFrame();
    EXPECT_EQ(e.engine.getOutFrame()[panCh], 200);
    EXPECT_EQ(e.engine.getHeldValue(panCh), 200);

    // Forgetting the held value shows only in the next computed frame, where the channel falls
    // back to its default of 30.
    e.engine.resetHeldValues();
    e.engine.stepFrame();
    EXPECT_EQ(e.engine.getOutFrame()[panCh], 30);
}

TEST(EngineMerge, NotReadyMeansAllZeroAndNothingMoves)
{
    ChannelTables t = mergeTables();
    // A frame that merged in spite of the missing fixtures would replace this 90 with the layer's
    // 200.
    t.heldValue[panCh] = 90;
    ReadyEngine e(t);
    e.engine.setFixturesReady(false);
    e.engine.setOverrideValue(dimmerCh, 255);
    DmxEngineLayer layer(&e.engine);
    layer.inactive = false;
    layer.setChannelVal(0, panCh, 200);
    // Phase 0 starts the oscillator at position 0, so a single tick would show as 83333.
    layer.oscChannel(0, 30, oscSine, 1000, 0, 1000, 5000);
    e.engine.addLayer(&layer);

    e.engine.stepFrame();
    const auto frame = e.engine.getOutFrame();
    EXPECT_TRUE(std::all_of(frame.begin(), frame.end(), [](uint8_t v) { return v == 0; }));
    EXPECT_EQ(layer.oscs.at(30).position, 0);
    EXPECT_EQ(e.engine.getHeldValue(panCh), 90);
    EXPECT_EQ(e.engine.getOverrideValue(dimmerCh), 255);

    // The override and the layer were both set while the engine was not ready. They were kept, and
    // the first ready frame shows them.
    e.engine.setFixturesReady(true);
    e.engine.stepFrame();
    EXPECT_EQ(e.engine.getOutFrame()[panCh], 200);
    EXPECT_EQ(e.engine.getOutFrame()[dimmerCh], 255);
    e.engine.removeLayer(&layer);
}

TEST(EngineLayerOrder, AddRemoveAndRaise)
{
    ReadyEngine e;
    DmxEngineLayer a(&e.engine), b(&e.engine), c(&e.engine), stranger(&e.engine);
    e.engine.addLayer(&a);
    e.engine.addLayer(&b);
    e.engine.addLayer(&c);
    e.engine.addLayer(&a); // no duplicate check
    using List = std::vector<DmxEngineLayer*>;
    EXPECT_EQ(e.engine.getLayers(), (List{&a, &b, &c, &a}));

    e.engine.removeLayer(&a); // the lowest occurrence
    EXPECT_EQ(e.engine.getLayers(), (List{&b, &c, &a}));
    // The list runs from bottom to top, so raising a layer moves it to the end.
    e.engine.increaseLayerPriority(&b);
    EXPECT_EQ(e.engine.getLayers(), (List{&c, &a, &b}));
    // Raising or removing a layer that was never added leaves the list as it is.
    e.engine.increaseLayerPriority(&stranger);
    e.engine.removeLayer(&stranger);
    EXPECT_EQ(e.engine.getLayers(), (List{&c, &a, &b}));
    // One removal per layer is enough: the second entry of a went with the earlier removeLayer.
    for (auto* l : {&a, &b, &c})
        e.engine.removeLayer(l);
}

// A layer that resets itself inside its frame step makes the engine recompute the
// frame from within the frame under way.
TEST(FrameRecompute, NestedRecomputeTicksOnceAndInvertsOnce)
{
    ChannelTables t = mergeTables();
    t.invert[dimmerCh] = 1;
    ReadyEngine e(t);
    e.engine.setGrandMaster(128);

    LayerStateRecorder obs; // outlives the layers, which post state 7 when they go
    // moving is added first and sits below stopping, so it has already ticked when stopping resets
    // and sets off the recompute. A recompute that ticked again would leave it at 166666.
    DmxEngineLayer moving(&e.engine), stopping(&e.engine);
    moving.inactive = stopping.inactive = false;
    moving.oscChannel(0, 40, oscSine, 1000, 0, 100, 5000);
    stopping.setChannelVal(0, dimmerCh, 200);
    stopping.cuelistState = cuelistStopped; // nothing fading: resets on its next step
    stopping.addEngineObs(&obs);
    e.engine.addLayer(&moving);
    e.engine.addLayer(&stopping);

    e.engine.stepFrame();
    EXPECT_EQ(moving.oscs.at(40).position, 83333);         // ticked once
    EXPECT_EQ(obs.states, std::vector<int>{cuelistReset}); // reset once
    EXPECT_EQ(stopping.values[dimmerCh], 0);
    // 0 inverted to 255, held, then 255 * 128 / 255.
    EXPECT_EQ(e.engine.getOutFrame()[dimmerCh], 128);
    // The held value is taken after the inversion but before the grand master, hence 255 here and
    // 128 in the output.
    EXPECT_EQ(e.engine.getHeldValue(dimmerCh), 255);

    e.engine.removeLayer(&moving);
    e.engine.removeLayer(&stopping);
}

TEST(FrameRecompute, RecomputeFromAnotherThreadDoesNotTick)
{
    ChannelTables t = mergeTables();
    t.invert[dimmerCh] = 1;
    ReadyEngine e(t);
    DmxEngineLayer layer(&e.engine);
    layer.inactive = false;
    // 55 inverted is 200, so an output of 55 would mean no inversion or a double one.
    layer.setChannelVal(0, dimmerCh, 55);
    layer.oscChannel(0, 40, oscSine, 1000, 0, 100, 5000);
    layer.channelEnvelope8b(41, 255, 1000, 0, 0, 0);
    e.engine.addLayer(&layer);
    e.engine.stepFrame();
    const int position = layer.oscs.at(40).position;
    const uint64_t elapsed = layer.envelopes.at(0).elapsedUs;

    std::thread other(
        [&]
        {
            // The recompute runs under the engine's lock, but outside any frame step, so it may
            // merge again and must not move oscillators or envelopes.
            const juce::ScopedLock sl(engineCritSect);
            e.engine.calculateFrame();
            e.engine.calculateFrame();
        });
    // The checks below read what the other thread touched, so it has to be finished first.
    other.join();

    EXPECT_EQ(layer.oscs.at(40).position, position);
    EXPECT_EQ(layer.envelopes.at(0).elapsedUs, elapsed);
    EXPECT_EQ(e.engine.getOutFrame()[dimmerCh], 200); // inverted once
    e.engine.removeLayer(&layer);
}
