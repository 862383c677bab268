#include "PlaybackTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace playback;

namespace
{
SnapshotLayer lookOf(std::vector<std::pair<int, int>> channelValues)
{
    return makeCue(std::move(channelValues), 0, 0, 0).layer;
}

// An engine with the rig patched and its registry, frames stepped by hand.
struct Registry
{
    Registry() : e(rigTables()) {}
    void frames(int n)
    {
        for (int i = 0; i < n; ++i)
            e.engine.stepFrame();
    }
    int out(int channel) const { return e.engine.getOutFrame()[(size_t)channel]; }
    size_t layerCount() const { return e.engine.getLayers().size(); }
    DmxEngineLayer* top() const { return e.engine.getLayers().back(); }

    ReadyEngine e;
    ShowDataBlock& reg = e.engine.getShowData();
};
} // namespace

TEST(ShowData, RegisteringAnIdAgainLeavesOneLayerAndTellsTheOldObservers)
{
    Registry r;
    Recorder firstCue, secondCue, firstList;
    r.reg.addShowDataCue(3, lookOf({{dimmerCh, 200}}), 0, 0)->addEngineObs(&firstCue);
    auto* cueLayer = r.reg.addShowDataCue(3, lookOf({{dimmerCh, 100}}), 0, 0);
    cueLayer->addEngineObs(&secondCue);
    EXPECT_EQ(firstCue.states(), std::vector<int>{cuelistLayerDestroyed});
    EXPECT_TRUE(secondCue.posts.empty());
    EXPECT_EQ(r.layerCount(), 1u);
    EXPECT_EQ(r.reg.getCueLayer(3), cueLayer);

    // Cuelist ids are a key space of their own.
    const auto list = makeCuelist({makeCue({{dimmerCh, 50}}, 0, 1000, 0)});
    r.reg.addShowDataCuelist(3, list)->addEngineObs(&firstList);
    auto* listLayer = r.reg.addShowDataCuelist(3, list);
    EXPECT_EQ(firstList.states(), std::vector<int>{cuelistLayerDestroyed});
    EXPECT_EQ(r.layerCount(), 2u);
    EXPECT_EQ(r.top(), listLayer);
    EXPECT_TRUE(listLayer->inactive);
    EXPECT_TRUE(listLayer->cuelist.cues.empty()); // loaded when it runs
    EXPECT_EQ(r.reg.getCueLayer(3), cueLayer);
}

TEST(ShowData, UnregisteredIdsChangeNothing)
{
    Registry r;
    r.reg.addShowDataCue(1, lookOf({{dimmerCh, 200}}), 0, 0);
    r.reg.addShowDataCuelist(2, makeCuelist({makeCue({{dimmerCh, 50}}, 0, 1000, 0)}));
    const auto layersBefore = r.e.engine.getLayers();

    struct Case
    {
        const char* what;
        std::function<void(ShowDataBlock&)> op;
    };
    const Case cases[] = {
        {"run cue 9", [](ShowDataBlock& s) { s.runShowDataCue(9, true, true, 0x1234); }},
        {"stop cue 9", [](ShowDataBlock& s) { s.stopShowDataCue(9, true, true, true); }},
        {"run cue 2, a cuelist id", [](ShowDataBlock& s) { s.runShowDataCue(2, true, true, 0x1234); }},
        {"run cuelist 9", [](ShowDataBlock& s) { s.runShowDataCuelist(9, true, true, 0x1234); }},
        {"stop cuelist 9", [](ShowDataBlock& s) { s.stopShowDataCuelist(9, true, true); }},
        {"run cuelist 1, a cue id", [](ShowDataBlock& s) { s.runShowDataCuelist(1, true, true, 0x1234); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.op(r.reg);
        EXPECT_EQ(r.e.engine.getLayers(), layersBefore);
        for (auto* layer : layersBefore)
        {
            EXPECT_TRUE(layer->inactive);
            EXPECT_FALSE(layer->additive || layer->blend);
            EXPECT_EQ(layer->autoFade, nullptr);
            EXPECT_EQ(layer->cuelistState, cuelistReset);
        }
    }
}

TEST(ShowData, CueFadesInOverItsFadeInTimeAndRestartsFromWhereItStands)
{
    {
        SCOPED_TRACE("a full fade of 2000 ms");
        Registry r;
        auto* layer = r.reg.addShowDataCue(1, lookOf({{dimmerCh, 255}}), 2000, 1000);
        EXPECT_EQ(layer->level, 0);
        EXPECT_TRUE(layer->inactive);
        r.reg.runShowDataCue(1, false, false, 0xffff);
        EXPECT_FALSE(layer->inactive);
        r.frames(48); // 1968 ms: 0xffff * 1968 / 2000
        EXPECT_EQ(layer->level, 64486);
        r.frames(1); // 2009 ms
        EXPECT_EQ(layer->level, 0xffff);
        EXPECT_EQ(r.out(dimmerCh), 255);
    }
    {
        SCOPED_TRACE("run again while rising");
        Registry r;
        auto* layer = r.reg.addShowDataCue(1, lookOf({{dimmerCh, 255}}), 2000, 1000);
        r.reg.runShowDataCue(1, false, false, 0xffff);
        r.frames(10); // 410 ms: 0xffff * 410 / 2000 = 13434
        EXPECT_EQ(layer->level, 13434);
        EXPECT_EQ(r.out(dimmerCh), 52); // 255 * 13434 / 0xffff
        r.reg.runShowDataCue(1, false, false, 0xffff);
        r.frames(1); // 13434 + (0xffff - 13434) * 41 / 2000
        EXPECT_EQ(layer->level, 14502);
    }
}

TEST(ShowData, StoppingFadesTheLevelOutOrDropsItAtOnce)
{
    struct Case
    {
        const char* what;
        bool immediate;
        int levelAfterOneFrame;
        bool inactive;
    };
    const Case cases[] = {
        {"immediately", true, 0, true},
        {"over the fade-out of 3000 ms: 0xffff - 0xffff * 41 / 3000", false, 64640, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Registry r;
        auto* layer = r.reg.addShowDataCue(1, lookOf({{dimmerCh, 255}}), 0, 3000);
        r.reg.runShowDataCue(1, false, false, 0xffff);
        r.frames(1);
        EXPECT_EQ(r.out(dimmerCh), 255);

        r.reg.stopShowDataCue(1, true, false, c.immediate);
        EXPECT_TRUE(layer->additive);
        r.frames(1);
        EXPECT_EQ(layer->level, c.levelAfterOneFrame);
        EXPECT_EQ(layer->inactive, c.inactive); // retired at the end of that frame
    }
}

TEST(ShowData, CueWithoutFadeInStartsFullAndTakesANewLevelOnTheNextFrame)
{
    Registry r;
    auto* layer = r.reg.addShowDataCue(1, lookOf({{dimmerCh, 255}, {panCh, 99}}), 0, 0);
    EXPECT_EQ(layer->level, 0xffff);
    EXPECT_EQ(layer->values[panCh], 99);
    r.reg.runShowDataCue(1, false, false, 0x8000);
    EXPECT_EQ(layer->level, 0xffff);
    r.frames(1);
    EXPECT_EQ(layer->level, 0x8000);
    EXPECT_EQ(r.out(dimmerCh), 127); // 255 * 0x8000 / 0xffff
    EXPECT_EQ(r.out(panCh), 99);     // level scales intensity only
}

TEST(ShowData, RunningACuelistAgainOnlySetsItsLevelUnlessItWasStopped)
{
    Registry r;
    const auto list =
        makeCuelist({makeCue({{dimmerCh, 100}}, 0, 1000, 0), makeCue({{dimmerCh, 200}}, 0, 1000, 0)});
    auto* layer = r.reg.addShowDataCuelist(5, list);
    DmxEngineLayer other(&r.e.engine);
    r.e.engine.addLayer(&other);

    r.reg.runShowDataCuelist(5, false, false, 0xffff);
    EXPECT_EQ(layer->cuelistState, cuelistRunning);
    EXPECT_EQ(r.top(), layer);
    r.frames(30);
    ASSERT_EQ(layer->currentCue, 1);
    const auto time = layer->cuelistTime;

    r.e.engine.increaseLayerPriority(&other);
    r.reg.runShowDataCuelist(5, true, true, 0x8000);
    EXPECT_EQ(layer->level, 0x8000);
    EXPECT_EQ(r.top(), layer);
    EXPECT_EQ(layer->currentCue, 1);
    EXPECT_EQ(layer->cuelistTime, time);
    EXPECT_FALSE(layer->additive || layer->blend); // kept while it runs

    // Stopped, it starts again from cue 0 with the stored copy, edits included.
    auto edited = list;
    edited.cues[0] = makeCue({{dimmerCh, 33}}, 0, 1000, 0);
    r.reg.updateShowDataCuelist(5, edited);
    r.reg.stopShowDataCuelist(5, false, false);
    EXPECT_EQ(layer->cuelistState, cuelistStopped);
    r.reg.runShowDataCuelist(5, false, false, 0xffff);
    EXPECT_EQ(layer->cuelistState, cuelistRunning);
    EXPECT_EQ(layer->cuelistTime, 0);
    r.frames(1);
    EXPECT_EQ(layer->currentCue, 0);
    EXPECT_EQ(r.out(dimmerCh), 33);

    r.e.engine.removeLayer(&other);
}

TEST(ShowData, SecondStopOfACuelistReturnsTheDefaultsAtOnce)
{
    Registry r;
    auto* layer = r.reg.addShowDataCuelist(5, makeCuelist({makeCue({{goboCh, 200}}, 1000, 0, 5000)}));
    r.reg.runShowDataCuelist(5, false, false, 0xffff);
    r.frames(12);
    r.reg.stopShowDataCuelist(5, false, false);
    r.frames(1);
    EXPECT_FALSE(layer->envelopes.empty());
    EXPECT_GT(r.out(goboCh), 40);

    r.reg.stopShowDataCuelist(5, false, false);
    EXPECT_EQ(layer->cuelistState, cuelistReset);
    EXPECT_TRUE(layer->envelopes.empty());
    EXPECT_EQ(r.out(goboCh), 40);
}

TEST(ShowData, ClearingTheRegistryReturnsDefaultsAndDeletesItsLayers)
{
    Registry r;
    Recorder cueObs, listObs;
    r.reg.addShowDataCue(1, lookOf({{goboCh, 200}}), 0, 0)->addEngineObs(&cueObs);
    r.reg.runShowDataCue(1, false, false, 0xffff);
    r.reg.addShowDataCuelist(2, makeCuelist({makeCue({{dimmerCh, 50}}, 0, 1000, 0)}))->addEngineObs(&listObs);
    r.frames(1);
    EXPECT_EQ(r.out(goboCh), 200);

    r.reg.clear();
    EXPECT_EQ(r.layerCount(), 0u);
    EXPECT_EQ(r.reg.getCueLayer(1), nullptr);
    EXPECT_EQ(r.reg.getCuelistLayer(2), nullptr);
    EXPECT_TRUE(r.reg.looks.empty() && r.reg.cuelists.empty());
    EXPECT_TRUE(r.reg.fadeInTimes.empty() && r.reg.fadeOutTimes.empty());
    EXPECT_EQ(cueObs.states(), (std::vector<int>{cuelistReset, cuelistLayerDestroyed}));
    EXPECT_EQ(listObs.states(), (std::vector<int>{cuelistReset, cuelistLayerDestroyed}));
    r.frames(1);
    EXPECT_EQ(r.out(goboCh), 40); // the default stays held
}

TEST(ShowData, EngineTakesItsRegisteredLayersAlong)
{
    Recorder obs;
    {
        Registry r;
        r.reg.addShowDataCue(1, lookOf({{dimmerCh, 200}}), 0, 0)->addEngineObs(&obs);
    }
    EXPECT_EQ(obs.states(), std::vector<int>{cuelistLayerDestroyed});
}

namespace
{
// A sine of 2 s (48 frames at 24 a second) and half amplitude, swinging the channel by
// up to 63 around its value.
SnapshotOscEntry wave(int channel, int phase = 0, int amplitude = 500)
{
    return {channel, -1, oscSine, 2000, phase, (uint16_t)amplitude, 5000};
}

SnapshotLayer withWaves(SnapshotLayer look, std::vector<SnapshotOscEntry> oscs)
{
    look.oscillators = std::move(oscs);
    return look;
}
} // namespace

// A save changes the look, not the time it has played: from the frame after the save
// on, the light is what the look as saved would show had it played from the start,
// beside a twin that did. The save comes 12 frames in, a quarter period, where a wave
// started again would drop from the top of its swing (190) back to the middle.
TEST(ShowData, ALookSaveKeepsItsEffectsRunningInPhase)
{
    const auto played = withWaves(lookOf({{dimmerCh, 127}, {colourCh, 50}}), {wave(dimmerCh)});
    struct Case
    {
        const char* what;
        SnapshotLayer saved;
    };
    const Case cases[] = {
        {"another channel changed", withWaves(lookOf({{dimmerCh, 127}, {colourCh, 90}}), {wave(dimmerCh)})},
        {"the wave's phase moved a quarter",
         withWaves(lookOf({{dimmerCh, 127}, {colourCh, 50}}), {wave(dimmerCh, 0x4000)})},
        {"the wave's amplitude halved",
         withWaves(lookOf({{dimmerCh, 127}, {colourCh, 50}}), {wave(dimmerCh, 0, 250)})},
        {"a wave of the same period added a quarter later",
         withWaves(lookOf({{dimmerCh, 127}, {colourCh, 127}}), {wave(dimmerCh), wave(colourCh, 0x4000)})},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Registry saved, twin;
        saved.reg.addShowDataCue(1, played, 0, 0);
        twin.reg.addShowDataCue(1, c.saved, 0, 0);
        for (auto* r : {&saved, &twin})
        {
            r->reg.runShowDataCue(1, false, false, 0xffff);
            r->frames(12);
        }
        ASSERT_EQ(saved.out(dimmerCh), 190);

        saved.reg.updateShowDataCue(1, c.saved);
        for (int frame = 1; frame <= 24; ++frame)
        {
            saved.frames(1);
            twin.frames(1);
            EXPECT_EQ(saved.out(dimmerCh), twin.out(dimmerCh)) << "frame " << frame;
            EXPECT_EQ(saved.out(colourCh), twin.out(colourCh)) << "frame " << frame;
        }
    }
}

// A channel a save takes out of a playing look goes back to what lies under it as a
// stop of the look would take it there, beside a twin whose look is stopped at the
// save: the dimmer (highest takes precedence) falls from 200 to the 30 under it over
// the look's fade-out of 1 s, pan holds 240 until that fade ends and then shows the 110
// under it, never the default 128. The colour the look keeps stays as it was. A cut
// of the look takes the channels it hands back away with it.
TEST(ShowData, ALookSaveHandsAChannelItDropsBackToWhatLiesUnderIt)
{
    const auto look = lookOf({{dimmerCh, 200}, {colourCh, 50}, {panCh, 240}});
    struct Case
    {
        const char* what;
        unsigned int fadeOutMs;
        int level;         // the look's level
        int stoppedBefore; // frames since a stop began at the save, or -1
        int cutAt = -1;    // the frame after the save at which the look is cut (Clear, reset)
    };
    const Case cases[] = {
        {"at full, fade-out 1 s", 1000, 0xffff, -1},           {"at half level", 1000, 0x8000, -1},
        {"while its stop fades it out", 1000, 0xffff, 6},      {"fade-out 0", 0, 0xffff, -1},
        {"cut 10 frames into the fade", 1000, 0xffff, -1, 10},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Registry saved, twin;
        std::vector<std::unique_ptr<DmxEngineLayer>> under;
        for (auto* r : {&saved, &twin})
        {
            auto& layer = *under.emplace_back(std::make_unique<DmxEngineLayer>(&r->e.engine));
            layer.setChannelVal(0, dimmerCh, 30);
            layer.setChannelVal(0, panCh, 110);
            layer.inactive = false;
            r->e.engine.addLayer(&layer);
            r->reg.addShowDataCue(1, look, 0, c.fadeOutMs);
            r->reg.runShowDataCue(1, false, false, (unsigned)c.level);
            r->frames(3);
            if (c.stoppedBefore >= 0)
            {
                r->reg.stopShowDataCue(1, false, false, false);
                r->frames(c.stoppedBefore);
            }
        }
        ASSERT_EQ(saved.out(panCh), 240);
        const int colour = saved.out(colourCh);

        saved.reg.updateShowDataCue(1, lookOf({{colourCh, 50}}));
        if (c.stoppedBefore < 0)
            twin.reg.stopShowDataCue(1, false, false, false);
        for (int frame = 1; frame <= 30; ++frame)
        {
            if (frame == c.cutAt)
                for (auto* r : {&saved, &twin})
                    r->reg.cutShowDataCue(1);
            saved.frames(1);
            twin.frames(1);
            EXPECT_EQ(saved.out(dimmerCh), twin.out(dimmerCh)) << "frame " << frame;
            EXPECT_EQ(saved.out(panCh), twin.out(panCh)) << "frame " << frame;
            if (c.stoppedBefore < 0 && (c.cutAt < 0 || frame < c.cutAt))
                EXPECT_EQ(saved.out(colourCh), colour) << "frame " << frame;
        }
        EXPECT_EQ(saved.out(dimmerCh), 30);
        EXPECT_EQ(saved.out(panCh), 110);
        for (auto* r : {&saved, &twin})
            r->e.engine.removeLayer(under[r == &saved ? 0 : 1].get());
    }
}
