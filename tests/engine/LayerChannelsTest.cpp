/*
 * Checks how a layer stores channel values, how its getters scale them, and what clearing,
 * resetting and destroying it leave behind. Most tests work on an engine with no thread, so
 * nothing changes between two lines unless the test calls tick or stepFrame itself. Values go in
 * through the layer's methods, and the results are read from its public fields, its getters, its
 * observers or the engine's output frame. The last test reads the engine's live output in the same
 * way.
 */
#include "engine/LiveOutputLayer.h"

#include "PlaybackTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using playback::colourCat;
using playback::dimmerCat;
using playback::positionCat;
} // namespace

TEST(LayerChannels, SetChannelValAddressesTheWholeRange)
{
    ReadyEngine e;
    DmxEngineLayer layer(&e.engine);
    // The index is universe * 512 + channel: 7 * 512 + 511 = 4095, the last of the 4096 channels.
    layer.setChannelVal(7, 511, 99);
    EXPECT_TRUE(layer.isChannelActive(4095));
    EXPECT_EQ(layer.values[4095], 99);

    // Channels may run past 511 into the next universe.
    layer.setChannelVal(0, 515, 5);
    EXPECT_TRUE(layer.isChannelActive(515));

    // Both this call and the next come to index 4096, one past the end. The third stays out of
    // range even if its sum wraps at 32 bits. Such calls are ignored, so only 4095 and 515 count
    // as active.
    layer.setChannelVal(8, 0, 1);
    layer.setChannelVal(7, 512, 1);
    layer.setChannelVal(0xffffffffu, 0xffffffffu, 1);
    EXPECT_EQ(layer.activeChannels.size(), 2u);
    EXPECT_FALSE(layer.isChannelActive(4096));
}

TEST(LayerChannels, NewLayerState)
{
    ReadyEngine e;
    DmxEngineLayer layer(&e.engine);
    // A new layer starts inactive, so tests that need it to play clear this flag first.
    EXPECT_TRUE(layer.inactive);
    EXPECT_EQ(layer.level, 0xffff);
    EXPECT_EQ(layer.cuelistState, cuelistReset);
    EXPECT_TRUE(layer.activeChannels.empty());
    EXPECT_FALSE(layer.paused || layer.additive || layer.blend || layer.triggerReceived);
    EXPECT_FLOAT_EQ(layer.layerSpeed, 1.0f);
}

TEST(LayerChannels, LevelScalingOfTheGetters)
{
    ReadyEngine e(tablesWith({{10, dimmerCat}, {11, colourCat}, {12, positionCat}}));
    struct Case
    {
        const char* what;
        int channel, value, offset, level;
        bool blend;
        int staticVal, dynamicVal;
    };
    // The static getter leaves the oscillator offset out; the dynamic one adds it and clamps to
    // 0..255, as in 200 + 100 = 300, read as 255. Half level turns 200 into 100 for dimmer and
    // colour, while position keeps 200 unless blend is set. Fractions are cut: 3 at half level is
    // 1.5, read as 1.
    const Case cases[] = {
        {"blend at 0", 12, 255, 0, 0, true, 0, 0},
        {"blend at full", 12, 255, 0, 0xffff, true, 255, 255},
        {"half level dimmer", 10, 200, 0, 0x8000, false, 100, 100},
        {"half level colour", 11, 200, 0, 0x8000, false, 100, 100},
        {"half level position", 12, 200, 0, 0x8000, false, 200, 200},
        {"offset up clamps", 12, 200, 100, 0xffff, false, 200, 255},
        {"offset down clamps", 12, 10, -50, 0xffff, false, 10, 0},
        {"offset scaled apart", 10, 3, -3, 0x8000, false, 1, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        DmxEngineLayer layer(&e.engine);
        layer.setChannelVal(0, (unsigned)c.channel, (unsigned char)c.value);
        // Written straight into the field, so the getters can be checked without running an
        // oscillator.
        layer.oscOffsets[(size_t)c.channel] = (int16_t)c.offset;
        layer.level = c.level;
        layer.blend = c.blend;
        EXPECT_EQ(layer.getChannelVal((unsigned)c.channel), c.staticVal);
        EXPECT_EQ(layer.getDynamicChannelVal((unsigned)c.channel), c.dynamicVal);
    }
}

TEST(LayerChannels, ClearAllChannelsKeepsEnvelopesThatWriteAgain)
{
    ReadyEngine e;
    DmxEngineLayer layer(&e.engine);
    layer.inactive = false;
    layer.setChannelVal(0, 5, 50);
    layer.oscChannel(0, 6, oscSine, 1000, 0, 1000, 5000);
    // No fade in, then a hold of 1000 ms: the first tick already writes the full 255.
    layer.channelEnvelope8b(30, 255, 0, 1000, 0, 0);

    layer.clearAllChannels();
    EXPECT_TRUE(layer.activeChannels.empty());
    EXPECT_TRUE(layer.oscs.empty());
    EXPECT_EQ(layer.values[5], 0);
    ASSERT_EQ(layer.envelopes.size(), 1u);

    // The envelope outlived the clearing, so this tick makes its channel active again.
    layer.tick(false);
    EXPECT_TRUE(layer.isChannelActive(30));
    EXPECT_EQ(layer.values[30], 255);
}

TEST(LayerChannels, SetActiveChannelsToDefaultValues)
{
    ChannelTables t;
    t.defaultValue[20] = 128;
    ReadyEngine e(t);
    LayerStateRecorder obs; // outlives the layer
    DmxEngineLayer layer(&e.engine);
    layer.addEngineObs(&obs);
    layer.setChannelVal(0, 10, 77);
    layer.setChannelVal(0, 20, 77);
    layer.oscChannel(0, 10, oscSine, 1000, 0, 500, 5000);
    layer.channelEnvelope8b(10, 255, 1000, 0, 0, 0);
    // Starts from another state than reset, so that the reset below is a real change.
    layer.cuelistState = cuelistStopped;

    layer.setActiveChannelsToDefaultValues();
    EXPECT_TRUE(layer.isChannelActive(10));
    EXPECT_TRUE(layer.isChannelActive(20));
    EXPECT_EQ(layer.values[10], 0);
    EXPECT_EQ(layer.values[20], 128);
    EXPECT_TRUE(layer.oscs.empty());
    EXPECT_TRUE(layer.envelopes.empty());
    EXPECT_EQ(layer.cuelistState, cuelistReset);
    // The layer still exists here, so the state posted by its destruction isn't in the list yet.
    EXPECT_EQ(obs.states, std::vector<int>{cuelistReset});
}

TEST(LayerChannels, DefaultsReachTheHeldValuesBeforeTheLayerGoes)
{
    // A window closing returns its channels to their defaults and removes its layer:
    // the recompute must leave the defaults as the held output.
    ChannelTables t;
    t.category[40] = positionCat;
    t.defaultValue[40] = 128;
    ReadyEngine e(t);
    DmxEngineLayer layer(&e.engine);
    e.engine.addLayer(&layer);
    layer.inactive = false;
    layer.setChannelVal(0, 40, 250);
    e.engine.stepFrame();
    EXPECT_EQ(e.engine.getOutFrame()[40], 250);

    // No frame runs between the reset and the removal, so the step after them has to carry 128
    // over by itself; otherwise the 250 of the first step would stay held.
    layer.setActiveChannelsToDefaultValues();
    e.engine.removeLayer(&layer);
    e.engine.stepFrame();
    EXPECT_EQ(e.engine.getOutFrame()[40], 128);
}

TEST(LayerChannels, DestructionPostsStateSevenOnce)
{
    ReadyEngine e;
    // Declared outside the block, so they receive what the layer posts as it is destroyed and can
    // be read afterwards. Comparing whole lists also shows that nothing else was posted.
    LayerStateRecorder a, b;
    {
        DmxEngineLayer layer(&e.engine);
        layer.addEngineObs(&a);
        layer.addEngineObs(&b);
    }
    EXPECT_EQ(a.states, std::vector<int>{cuelistLayerDestroyed});
    EXPECT_EQ(b.states, std::vector<int>{cuelistLayerDestroyed});
}

TEST(LiveOutputLayer, ReadsHeldValuesUnderTheGrandMaster)
{
    ChannelTables t;
    t.category[1] = dimmerCat;
    t.category[2] = positionCat;
    t.heldValue[1] = 200;
    t.heldValue[2] = 200;
    ReadyEngine e(t);
    // The dimmer's held 200 becomes 200 * 128 / 255 = 100.4, read as 100; the position channel is
    // not scaled and stays at 200.
    e.engine.setGrandMaster(128);
    auto* live = e.engine.getLiveOutput();
    // Nothing has written to channel 3000, yet it counts as active in the live output.
    EXPECT_TRUE(live->isChannelActive(3000));
    EXPECT_EQ(live->getChannelVal(1), 100);
    EXPECT_EQ(live->getDynamicChannelVal(1), 100);
    EXPECT_EQ(live->getChannelVal(2), 200);

    e.engine.setOverrideValue(1, 0); // direct control is not reflected
    EXPECT_EQ(live->getChannelVal(1), 100);
    // The live output is reached through its own getter and must not show up among the engine's
    // layers.
    const auto layers = e.engine.getLayers();
    EXPECT_EQ(std::count(layers.begin(), layers.end(), live), 0);
}
