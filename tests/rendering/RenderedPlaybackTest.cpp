#include "rendering/CuelistRenderer.h"

#include "engine/EngineObservable.h"
#include "rendering/RenderTestSupport.h"

#include <algorithm>

namespace
{
struct StateRecorder : EngineObserver
{
    void engineChanged(EngineObservable*, CuelistState state, CuelistReason, unsigned int) override
    {
        states.push_back(state);
    }
    std::vector<int> states;
};

// Three cues recorded into a cuelist of the show, rendered, and played in a layer of
// an engine whose frames the test steps (24 frames a second: frame n runs at
// (n - 1) * 41.666 ms). Device 1 is a dimmer on engine channel 0.
TEST_F(RenderTest, ARecordedCuelistPlaysItsFadesThroughTheMerge)
{
    patch(dimmer8, 0, 0, 1);
    patched();
    const int g = group({1});

    struct CueSpec
    {
        int level;
        float in, hold, out;
        int finishAction;
    };
    const CueSpec specs[] = {
        {200, 0.0f, 0.5f, 3.0f, 0}, // snaps in, holds 500 ms
        {100, 1.0f, 0.0f, 0.0f, 0}, // fades in over 1 s while the first fades out in step
        {50, 0.0f, 1.0f, 0.5f, 1},  // snaps in and holds 1 s; the cuelist ends after it
    };
    CuelistModel cuelist;
    ASSERT_TRUE(cuelist.createCuelist("Scene", "", -1));
    for (const auto& spec : specs)
    {
        LookModel l = look();
        values(l, g, {{-1, spec.level}});
        CueModel cue;
        ASSERT_TRUE(cue.createCue(cuelist.id, l.id));
        ASSERT_TRUE(cuelist.moveCue(cue.id, 9999999));
        cue.setFloatField("FadeInTime", spec.in);
        cue.setFloatField("HoldTime", spec.hold);
        cue.setFloatField("FadeOutTime", spec.out);
        cue.setIntField("FinishAction", spec.finishAction);
    }

    DmxEngine engine;
    engine.setChannelTables(FixtureProxyFactory::getInstance()->computeTables());
    engine.setFixturesReady(true);
    const SnapshotCuelist record = CuelistRenderer(&engine).renderCuelist(cuelist);
    ASSERT_EQ(record.cues.size(), 3u);

    StateRecorder recorder;
    DmxEngineLayer layer(&engine);
    layer.addEngineObs(&recorder);
    layer.inactive = false;
    engine.addLayer(&layer);
    layer.loadCuelist(record);
    layer.startCuelist();

    // Steps n frames and gives the dimmer's output.
    auto frames = [&](int n)
    {
        for (int i = 0; i < n; ++i)
            engine.stepFrame();
        return (int)engine.getOutFrame()[0];
    };

    // Frame 13, t = 499 ms: the first cue has snapped to 200.
    EXPECT_EQ(frames(13), 200);
    // Frame 26, t = 1041 ms: the second cue started at 500 ms, so both are 541 ms
    // into the cross-fade: 51200 - 51200 * 541 / 1000 = 23501 -> 91, plus
    // 25600 * 541 / 1000 = 13849 -> 91 * 256 + 13849 = 37145 -> 145.
    EXPECT_EQ(frames(13), 145);
    // Frame 37, t = 1499 ms: the cross-fade is one millisecond short of 100.
    frames(11);
    EXPECT_LE(engine.getOutFrame()[0], 100);
    EXPECT_GE(engine.getOutFrame()[0], 99);
    // Frame 38, t = 1541 ms: the third cue has snapped in.
    EXPECT_EQ(frames(1), 50);
    // Frame 61, t = 2499 ms: still held.
    EXPECT_EQ(frames(23), 50);
    // Frame 62, t = 2541 ms: the cuelist has ended and fades the cue out over 500 ms:
    // 12800 - 12800 * 41 / 500 = 11751 -> 45.
    EXPECT_EQ(frames(1), 45);
    // Then the layer resets: the dimmer is dark.
    EXPECT_EQ(frames(12), 0);

    const auto& s = recorder.states;
    ASSERT_FALSE(s.empty());
    EXPECT_EQ(std::count(s.begin(), s.end(), (int)cuelistEndReached), 1);
    EXPECT_EQ(s.back(), (int)cuelistReset);
    const auto firstRunning = std::find(s.begin(), s.end(), (int)cuelistRunning);
    const auto end = std::find(s.begin(), s.end(), (int)cuelistEndReached);
    EXPECT_LT(firstRunning, end);
    engine.removeLayer(&layer);
    layer.removeEngineObs(&recorder);
}
} // namespace
