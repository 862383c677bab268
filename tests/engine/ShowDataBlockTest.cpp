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
