#include "PlaybackTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace playback;

// Expected values are worked by hand from the fade arithmetic: at 24 frames per
// second and 100 % a frame is 41666 us; an envelope written on frame n of a cue
// loaded on frame 1 reads its value at t = (n - 1) * 41666 / 1000 ms; a 0..255 value
// is value * 256 on the envelope's 16-bit scale.

TEST(PlaybackStart, EmptyCuelistPostsResetAndStaysReset)
{
    Stage s;
    s.layer.cuelistState = cuelistRunning;
    s.play(makeCuelist({}));
    EXPECT_EQ(s.layer.cuelistState, cuelistReset);
    EXPECT_EQ(s.recorder.states(), std::vector<int>{cuelistReset});
}

TEST(PlaybackSequence, NextCueLoadsWhenTheCountdownRunsOutAndTakesTheOvershoot)
{
    Stage s;
    s.play(makeCuelist(
        {makeCue({{dimmerCh, 255}}, 2000, 0, 1000), makeCue({{colourCh, 255}}, 1000, 2000, 1000)}));
    EXPECT_EQ(s.layer.cueStartTimes, (std::vector<int64_t>{0, 2000000}));

    s.frames(49);
    EXPECT_EQ(s.layer.currentCue, 0);
    EXPECT_EQ(s.layer.cueCountdown, 2000000 - 49 * frameUs); // -41634

    s.frames(1);
    EXPECT_EQ(s.layer.currentCue, 1);
    EXPECT_EQ(s.layer.cuelistTime, 50 * frameUs);
    // The new cue's envelope starts 41634 us in: 65280 * 41 / 1000 = 2676, / 256 = 10.
    EXPECT_EQ(s.out(colourCh), 10);
    // The old cue fades out beyond its own time: 41 ms into a 1000 ms fade-out of
    // 65280 gives 65280 - 2676 = 62604, / 256 = 244.
    EXPECT_EQ(s.out(dimmerCh), 244);
}

TEST(PlaybackSequence, AfterTheLastCueItWrapsToCueZeroAndPostsAJump)
{
    Stage s;
    s.play(makeCuelist({makeCue({{dimmerCh, 200}}, 500, 0, 0)}));
    s.frames(13); // 500000 - 13 * 41666 < 0
    EXPECT_EQ(s.layer.currentCue, 0);
    s.recorder.posts.clear();

    s.frames(1);
    EXPECT_EQ(s.recorder.posts,
              (std::vector<Post>{{cuelistPositionJumped, cuelistReasonJump, 0}, {1, 0, 0}}));
    EXPECT_EQ(s.layer.cuelistTime, frameUs);
    EXPECT_EQ(s.layer.cuelistState, cuelistRunning);
}

// A cue of 500 ms fading in and out over 500 ms each: the countdown runs out on
// frame 14; the fade-out is over on frame 26 (t = 25 * 41.666 = 1041 ms >= 1000).
TEST(PlaybackEnd, EndOfCuelistIsPostedOnceAndTheLayerResetsAfterTheFadeOut)
{
    struct Case
    {
        const char* what;
        int cues;
        int firstFinishAction;
        bool rendering;
        bool ends;
    };
    const Case cases[] = {
        {"finish action 1 ends after its cue", 2, 1, false, true},
        {"the last cue ends a rendered cuelist", 1, 0, true, true},
        {"a rendered cuelist runs on to its next cue", 2, 0, true, false},
        {"without rendering the last cue wraps", 1, 0, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Stage s;
        s.e.engine.setRenderMode(c.rendering);
        std::vector<SnapshotCue> cues{makeCue({{dimmerCh, 200}}, 500, 0, 500, c.firstFinishAction)};
        if (c.cues == 2)
            cues.push_back(makeCue({{colourCh, 100}}, 500, 0, 500));
        s.play(makeCuelist(cues));
        s.frames(13);
        s.recorder.posts.clear();

        s.frames(1);
        if (!c.ends)
        {
            EXPECT_EQ(s.layer.cuelistState, cuelistRunning);
            EXPECT_EQ(s.layer.currentCue, c.cues - 1);
            EXPECT_EQ(s.recorder.count(cuelistEndReached), 0);
            continue;
        }
        EXPECT_EQ(s.layer.cuelistState, cuelistEndReached);
        EXPECT_EQ(s.recorder.posts, (std::vector<Post>{{cuelistEndReached, 0, 541}}));

        s.frames(11);
        EXPECT_EQ(s.layer.cuelistState, cuelistEndReached);
        EXPECT_FALSE(s.layer.envelopes.empty());           // still fading out
        EXPECT_EQ(s.recorder.count(cuelistEndReached), 1); // not once per frame

        s.frames(1);
        EXPECT_EQ(s.layer.cuelistState, cuelistReset);
        EXPECT_EQ(s.recorder.posts,
                  (std::vector<Post>{{cuelistEndReached, 0, 541}, {cuelistReset, 0, 1041}}));
        EXPECT_EQ(s.out(dimmerCh), 0);
        EXPECT_FALSE(s.layer.isChannelActive(colourCh)); // the second cue never played
    }
}

TEST(PlaybackFades, EachChannelFadesWithTheTimingOfItsCategory)
{
    Stage s;
    SnapshotCue cue = makeCue(
        {{dimmerCh, 255}, {colourCh, 255}, {panCh, 0x80}, {finePanCh, 0x40}, {goboCh, 200}}, 0, 3000, 0);
    cue.timings[dimmerCat] = {dimmerCat, 1000, 3000, 0, 1};
    cue.timings[colourCat] = {colourCat, 500, 3000, 0, 1};
    cue.timings[positionCat] = {positionCat, 1000, 3000, 0, 1};
    cue.timings[goboCat] = {goboCat, 2000, 3000, 0, 1};
    s.play(makeCuelist({cue}));
    s.frames(13); // values at t = 499 ms

    struct Expect
    {
        const char* what;
        int channel, value;
    };
    const Expect expected[] = {
        {"dimmer: 65280 * 499 / 1000 = 32574", dimmerCh, 127},
        {"colour: 65280 * 499 / 500 = 65149", colourCh, 254},
        // Pan and fine pan fade as one 16-bit pair: 0x8040 * 499 / 1000 = 16383.
        {"pan: 16383 / 256", panCh, 63},
        {"fine pan: 16383 & 0xff", finePanCh, 255},
        {"gobo from its default 40: 10240 + 40960 * 499 / 2000 = 20459", goboCh, 79},
    };
    for (const auto& x : expected)
    {
        SCOPED_TRACE(x.what);
        EXPECT_EQ(s.out(x.channel), x.value);
    }
}

TEST(PlaybackFades, NewCueFadesInWhileTheOldOneFadesOutInStep)
{
    Stage s;
    // The old cue's fade-out of 3000 ms is cut to the new cue's fade-in of 1000 ms.
    s.play(makeCuelist({makeCue({{dimmerCh, 200}}, 0, 500, 3000), makeCue({{dimmerCh, 100}}, 1000, 0, 0)}));
    s.frames(14);
    ASSERT_EQ(s.layer.currentCue, 1);
    s.frames(12);
    // Frame 26: the old envelope is 541 ms into its fade-out, 51200 - 51200 * 541 / 1000
    // = 23501 -> 91; the new one 541 ms into its fade-in, 25600 * 541 / 1000 = 13849,
    // added to 91 * 256: 37145 -> 145.
    EXPECT_EQ(s.out(dimmerCh), 145);
}

TEST(PlaybackStop, StopFadesOutFromWhereItStandsThenResets)
{
    Stage s;
    s.play(makeCuelist({makeCue({{dimmerCh, 200}}, 1000, 0, 500)}));
    s.frames(13);
    s.recorder.posts.clear();

    s.layer.stopCuelist();
    EXPECT_EQ(s.layer.cuelistState, cuelistStopped);
    EXPECT_EQ(s.recorder.posts, (std::vector<Post>{{cuelistStopped, 0, 0}}));

    // Stopped 541 ms into the fade-in: the value there, 51200 * 541 / 1000 = 27699,
    // becomes the target, and the fade-out runs 500 ms from it.
    s.frames(1);
    EXPECT_EQ(s.out(dimmerCh), 108);
    s.frames(6); // 249 ms into the fade-out: 27699 - 27699 * 249 / 500 = 13905
    EXPECT_EQ(s.out(dimmerCh), 54);
    s.frames(6);
    EXPECT_EQ(s.layer.cuelistState, cuelistStopped);

    s.frames(1); // 1541 ms: the fade-out is over
    EXPECT_EQ(s.layer.cuelistState, cuelistReset);
    EXPECT_EQ(s.recorder.states(), (std::vector<int>{cuelistStopped, cuelistReset}));
    EXPECT_EQ(s.out(dimmerCh), 0);
}

TEST(PlaybackStop, SecondStopReturnsTheDefaultsAtOnce)
{
    Stage s;
    s.play(makeCuelist({makeCue({{goboCh, 200}}, 1000, 0, 5000)}));
    s.frames(20);
    s.layer.stopCuelist();
    s.recorder.posts.clear();

    s.layer.stopCuelist();
    EXPECT_EQ(s.recorder.states(), std::vector<int>{cuelistReset});
    EXPECT_TRUE(s.layer.envelopes.empty());
    EXPECT_EQ(s.out(goboCh), 40); // its default, without another frame step
}

TEST(PlaybackStop, StopWhilePausedResumesFirst)
{
    Stage s;
    s.play(makeCuelist({makeCue({{dimmerCh, 200}}, 1000, 0, 500)}));
    s.frames(5);
    s.layer.pauseCuelist();
    s.recorder.posts.clear();

    s.layer.stopCuelist();
    EXPECT_EQ(s.recorder.states(), (std::vector<int>{cuelistRunning, cuelistStopped}));
    EXPECT_FALSE(s.layer.envelopes.at(0).frozen);
}

TEST(PlaybackPause, EnvelopesAndTimeStandUntilStartedAgain)
{
    Stage s;
    s.play(makeCuelist({makeCue({{dimmerCh, 200}}, 1000, 0, 0)}));
    s.frames(13);
    s.layer.pauseCuelist();
    EXPECT_EQ(s.recorder.posts.back(), (Post{cuelistPaused, 0, 541}));

    // Frozen 541 ms in: 51200 * 541 / 1000 = 27699 -> 108, frame after frame.
    for (int i = 0; i < 10; ++i)
    {
        s.frames(1);
        ASSERT_EQ(s.out(dimmerCh), 108);
    }
    EXPECT_EQ(s.layer.cuelistTime, 13 * frameUs);
    EXPECT_EQ(s.layer.currentCue, 0);

    s.layer.startCuelist();
    EXPECT_EQ(s.recorder.posts.back(), (Post{cuelistRunning, 0, 541}));
    s.frames(2); // 583 ms: 51200 * 583 / 1000 = 29849
    EXPECT_EQ(s.out(dimmerCh), 116);
    EXPECT_EQ(s.layer.cuelistTime, 15 * frameUs);
}

TEST(PlaybackGoto, NextAndPreviousCueMoveThePosition)
{
    std::vector<SnapshotCue> cues;
    for (int i = 0; i < 6; ++i)
        cues.push_back(makeCue({{dimmerCh, 10 * (i + 1)}}, 1000, 0, 0));
    const auto list = makeCuelist(cues);

    {
        SCOPED_TRACE("next, twice, paused");
        Stage s;
        s.play(list);
        s.frames(50); // cue 1 loads on frame 26, cue 2 on frame 50
        ASSERT_EQ(s.layer.currentCue, 2);
        s.recorder.posts.clear();

        s.layer.gotoNextCue(false);
        EXPECT_EQ(s.layer.nextCue, 3); // it already named the cue after the one playing
        s.layer.gotoNextCue(false);
        EXPECT_EQ(s.layer.nextCue, 4);
        EXPECT_EQ(s.layer.cuelistTime, 4000000);
        EXPECT_EQ(s.layer.cuelistState, cuelistPaused);
        EXPECT_EQ(s.recorder.posts, (std::vector<Post>{{cuelistPaused, 0, 3000},
                                                       {cuelistPositionJumped, cuelistReasonJump, 3000},
                                                       {cuelistPaused, 0, 4000},
                                                       {cuelistPositionJumped, cuelistReasonJump, 4000}}));

        s.layer.startCuelist();
        s.frames(1);
        EXPECT_EQ(s.layer.currentCue, 4);
        const auto states = s.recorder.states();
        EXPECT_EQ(std::vector<int>(states.end() - 2, states.end()),
                  (std::vector<int>{cuelistPositionJumped, cuelistRunning}));
        EXPECT_EQ(s.layer.envelopes.back().targetValue, 50 * 256);
    }
    {
        SCOPED_TRACE("previous, playing");
        Stage s;
        s.play(list);
        s.frames(50);
        s.recorder.posts.clear();
        s.layer.gotoPrevCue(true);
        EXPECT_EQ(s.layer.nextCue, 1);
        EXPECT_EQ(s.layer.cuelistTime, 1000000);
        EXPECT_EQ(s.recorder.posts, (std::vector<Post>{{cuelistPositionJumped, cuelistReasonJump, 1000}}));
        s.frames(1);
        EXPECT_EQ(s.layer.currentCue, 1);
    }
    {
        // Past the last cue the next one is cue 0 again; the previous cue is still
        // the one before the cue playing.
        SCOPED_TRACE("previous, playing the last cue");
        Stage s;
        s.play(list);
        s.frames(125); // cue 5, the last, loads on frame 122
        ASSERT_EQ(s.layer.currentCue, 5);
        ASSERT_EQ(s.layer.nextCue, 0);
        s.layer.gotoPrevCue(true);
        EXPECT_EQ(s.layer.nextCue, 4);
        EXPECT_EQ(s.layer.cuelistTime, 4000000);
        s.frames(1);
        EXPECT_EQ(s.layer.currentCue, 4);
    }
}

TEST(PlaybackGoto, DirectJumpLoadsTheChosenCueEvenWithFinishActionStop)
{
    Stage s;
    s.play(
        makeCuelist({makeCue({{dimmerCh, 100}}, 0, 1000, 0, 1), makeCue({{colourCh, 255}}, 0, 1000, 0, 1)}));
    s.frames(5);

    // The cuelist editor writes the position directly.
    s.layer.currentCue = 1;
    s.layer.nextCue = 1;
    s.layer.cueCountdown = 0;
    s.layer.cuelistTime = 1000000;
    s.frames(1);
    EXPECT_EQ(s.layer.cuelistState, cuelistRunning);
    EXPECT_EQ(s.layer.currentCue, 1);
    EXPECT_EQ(s.out(colourCh), 255);

    // Once loaded, that cue ends the cuelist.
    s.frames(25);
    EXPECT_EQ(s.recorder.count(cuelistEndReached), 1);
}

// A cuelist exchanged while a cue plays leaves that cue as it was loaded, to the end
// of its own countdown; the cues loaded after it play the exchanged data.
// Cue 1: dimmer 100 held 1 s; cue 2: colour 200 held 1 s, playing since frame 26.
TEST(PlaybackUpdate, ExchangedCuelistLeavesTheCuePlayingAsLoaded)
{
    Stage s;
    const auto list =
        makeCuelist({makeCue({{dimmerCh, 100}}, 0, 1000, 0), makeCue({{colourCh, 200}}, 0, 1000, 0)});
    s.play(list);
    s.frames(36); // 1499976 us in
    ASSERT_EQ(s.layer.currentCue, 1);

    auto edited = list;
    edited.cues[1] = makeCue({{colourCh, 77}}, 0, 500, 0);
    s.layer.updateCuelist(edited);
    s.frames(1);
    EXPECT_EQ(s.out(colourCh), 200);
    EXPECT_EQ(s.layer.currentCue, 1);
    EXPECT_EQ(s.layer.nextCue, 0);
    EXPECT_EQ(s.layer.cueCountdown, 2000000 - 37 * frameUs);

    // Its countdown is -41634 after 49 frames: cue 1 comes back on frame 50 by the
    // clock, and after it (countdown 48 after frame 72) the edited cue 2 on frame 74.
    s.frames(12);
    EXPECT_EQ(s.out(colourCh), 200);
    s.frames(1);
    EXPECT_EQ(s.out(colourCh), 0);
    EXPECT_EQ(s.out(dimmerCh), 100);
    EXPECT_EQ(s.layer.currentCue, 0);
    s.frames(23);
    EXPECT_EQ(s.out(colourCh), 0);
    s.frames(1);
    EXPECT_EQ(s.out(colourCh), 77);
    EXPECT_EQ(s.layer.currentCue, 1);

    // A cuelist with fewer cues than the position: the cue playing still ends on its
    // countdown, then the exchanged cuelist starts over at its cue 1. The cue playing
    // is in it no more: the position names the cue that stood before it, cue 1.
    s.layer.updateCuelist(makeCuelist({makeCue({{dimmerCh, 1}}, 0, 100, 0)}));
    EXPECT_EQ(s.layer.currentCue, 0);
    EXPECT_EQ(s.layer.nextCue, 0);
    s.frames(1);
    EXPECT_EQ(s.out(colourCh), 77);
    EXPECT_EQ(s.out(dimmerCh), 0);
    s.frames(12); // the 500 ms of the edited cue 2 are over on frame 87
    EXPECT_EQ(s.out(dimmerCh), 1);
    EXPECT_EQ(s.out(colourCh), 0);
}

// An edit exchanges the cuelist of a layer that is idle, or paused before its cue has
// begun: the rig goes on showing what it showed, and the cue comes in only when played.
// Cue 1: dimmer 100, 5 s hold, 2 s out; cue 2: colour 200 over 1 s.
TEST(PlaybackUpdate, IdleOrNotYetBegunLayerKeepsItsLightUntilPlayed)
{
    const auto list =
        makeCuelist({makeCue({{dimmerCh, 100}}, 0, 5000, 2000), makeCue({{colourCh, 200}}, 1000, 1000, 0)});
    struct Case
    {
        const char* what;
        std::function<void(Stage&)> before;
        int channel;
        std::vector<int> framesAfter;
    };
    const Case cases[] = {
        {"never started", [&](Stage& s) { s.layer.loadCuelist(list); }, dimmerCh, {0, 0}},
        // Stopped 1208 ms in: the dimmer fades out from 25600 over 2 s from the next
        // frame on: 25600, then 25600 - 25600 * 41 / 2000 = 25076 -> 97.
        {"stopped, fading out",
         [&](Stage& s)
         {
             s.play(list);
             s.frames(30);
             s.layer.stopCuelist();
         },
         dimmerCh,
         {100, 97}},
        {"paused at cue 2 before it began",
         [&](Stage& s)
         {
             s.play(list);
             s.frames(30);
             s.layer.gotoNextCue(false);
         },
         colourCh,
         {0, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Stage s;
        c.before(s);
        s.layer.updateCuelist(list);
        for (int expected : c.framesAfter)
        {
            s.frames(1);
            EXPECT_EQ(s.out(c.channel), expected);
        }
    }

    // Played after the edit, cue 2 fades in as it says: frame 13 after the start reads
    // 12 * 41666 us = 499 ms, 51200 * 499 / 1000 = 25548 -> 99.
    Stage s;
    s.play(list);
    s.frames(30);
    s.layer.gotoNextCue(false);
    s.layer.updateCuelist(list);
    s.layer.startCuelist();
    s.frames(1);
    EXPECT_EQ(s.out(colourCh), 0);
    s.frames(12);
    EXPECT_EQ(s.out(colourCh), 99);
}

TEST(LayerLevelFade, FadeMovesWithTheFrameStepsAndStopsWhereItStands)
{
    ReadyEngine e;
    DmxEngineLayer layer(&e.engine);
    layer.inactive = false;
    layer.level = 0;

    layer.autoFadeLayer(0xffff, 1000);
    EXPECT_EQ(layer.level, 0); // never at once
    layer.tick(false);
    EXPECT_EQ(layer.level, 2686); // 0xffff * 41 / 1000
    for (int i = 0; i < 23; ++i)
        layer.tick(false);
    EXPECT_EQ(layer.level, 64486); // 984 ms
    ASSERT_NE(layer.autoFade, nullptr);
    layer.tick(false);
    EXPECT_EQ(layer.level, 0xffff); // 1025 ms: over on the 25th step
    EXPECT_EQ(layer.autoFade, nullptr);

    // The present level as target starts nothing and stops a running fade there.
    layer.autoFadeLayer(0xffff, 500);
    EXPECT_EQ(layer.autoFade, nullptr);
    layer.level = 0;
    layer.autoFadeLayer(0xffff, 1000);
    layer.tick(false);
    layer.autoFadeLayer(2686, 500);
    EXPECT_EQ(layer.autoFade, nullptr);
    layer.tick(false);
    EXPECT_EQ(layer.level, 2686);
}

TEST(PlaybackFades, ChannelsClearedUnderARunningCueAreDrivenAgainOnTheNextFrame)
{
    Stage s;
    s.play(makeCuelist({makeCue({{dimmerCh, 200}, {panCh, 90}}, 0, 5000, 0)}));
    s.frames(3);
    s.layer.clearAllChannels();
    EXPECT_FALSE(s.layer.isChannelActive(panCh));
    s.frames(1);
    EXPECT_TRUE(s.layer.isChannelActive(panCh));
    EXPECT_TRUE(s.layer.isChannelActive(dimmerCh));
    EXPECT_EQ(s.out(panCh), 90);
}

// A cross-fade between equal values holds that value on every frame, whichever way
// the next cue comes in: on an 8-bit dimmer, on an 8-bit channel with a default of
// its own, and on a 16-bit pan pair whose default is not 0.
TEST(PlaybackFades, CrossFadeBetweenEqualValuesHoldsOnEveryFrame)
{
    struct Channel
    {
        const char* what;
        int coarse, fine; // fine -1: an 8-bit channel
    };
    const Channel channels[] = {{"dimmer", dimmerCh, -1},
                                {"gobo, default 40", goboCh, -1},
                                {"16-bit pan, default 128/0", panCh, finePanCh}};
    using Step = std::function<void(DmxEngineLayer&, const SnapshotCuelist&)>;
    struct Way
    {
        const char* what;
        Step afterFrame20; // cue 1 (500 ms in, 1000 ms hold) is fully in and holds
    };
    const Way ways[] = {
        {"cue 2 follows cue 1", [](DmxEngineLayer&, const SnapshotCuelist&) {}},
        {"next cue pressed", [](DmxEngineLayer& l, const SnapshotCuelist&) { l.gotoNextCue(true); }},
        {"cuelist exchanged by an edit",
         [](DmxEngineLayer& l, const SnapshotCuelist& c) { l.updateCuelist(c); }},
        {"paused, loaded again and started",
         [](DmxEngineLayer& l, const SnapshotCuelist& c)
         {
             l.pauseCuelist();
             l.loadCuelist(c);
             l.startCuelist();
         }},
    };
    for (int value : {0, 1, 128, 255})
        for (const auto& channel : channels)
            for (const auto& way : ways)
            {
                SCOPED_TRACE(juce::String(value) + ", " + channel.what + ", " + way.what);
                Stage s;
                auto tables = rigTables();
                tables.defaultValue[panCh] = tables.heldValue[panCh] = 128;
                s.e.engine.setChannelTables(tables);

                std::vector<std::pair<int, int>> look{{channel.coarse, value}};
                if (channel.fine >= 0)
                    look.push_back({channel.fine, value});
                const auto list = makeCuelist({makeCue(look, 500, 1000, 2000), makeCue(look, 1000, 5000, 0)});
                s.play(list);
                s.frames(14); // 541 ms: cue 1 is in
                std::vector<int> framesOff;
                for (int frame = 15; frame <= 110; ++frame)
                {
                    if (frame == 21)
                        way.afterFrame20(s.layer, list);
                    s.frames(1);
                    if (s.out(channel.coarse) != value || (channel.fine >= 0 && s.out(channel.fine) != value))
                        framesOff.push_back(frame);
                }
                EXPECT_EQ(framesOff, std::vector<int>{});
                EXPECT_EQ(s.layer.currentCue, 1);
            }
}

// Cue 1 fades the dimmer in to 200 and keeps it ("no fade out"), its colour over
// 1 s; cue 2 sets the dimmer over 1 s. The held 200 cross-fades to cue 2's level, never
// adding to it.
// Cue 1 lasts 1000 ms: after 25 frames its countdown is 1000000 - 25 * 41666 = -41650,
// so frame 26 loads cue 2 41650 us in; frame 26 + k reads both fades at
// t = (41650 + 41666 k) / 1000 ms. Frame 25 shows the fade-in at 24 * 41666 us = 999 ms:
// 51200 * 999 / 1000 = 51148 -> 199.
// 200 -> 100 at t ms: 51200 - 51200 t / 1000 + 25600 t / 1000, each term truncated:
//   t = 41 (frame 26):  51200 - 2099 + 1049 = 50150 -> 195
//   t = 541 (frame 38): 51200 - 27699 + 13849 = 37350 -> 145
//   t = 999 (frame 49): 51200 - 51148 + 25574 = 25626 -> 100
//   t = 1041 (frame 50): both fades over, 25600 -> 100
// 200 -> 200: 51200 - 51200 t / 1000 + 51200 t / 1000 = 51200 -> 200 on every frame.
TEST(PlaybackFades, NoFadeOutLevelCrossFadesToTheNextCue)
{
    struct Case
    {
        int dimmerInMs, next;
        std::vector<std::pair<int, int>> frameValues;
    };
    const Case cases[] = {
        {1000, 100, {{25, 199}, {26, 195}, {38, 145}, {49, 100}, {50, 100}, {120, 100}}},
        {1000, 200, {{25, 199}, {26, 200}, {38, 200}, {49, 200}, {50, 200}, {120, 200}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.dimmerInMs) + " ms, 200 -> " + juce::String(c.next));
        Stage s;
        auto held = makeCue({{dimmerCh, 200}, {colourCh, 50}}, 1000, 0, -1);
        held.timings[dimmerCat] = {dimmerCat, c.dimmerInMs, 0, -1, 1};
        s.play(makeCuelist({held, makeCue({{dimmerCh, c.next}}, 1000, 5000, 0)}));
        int frame = 0, previous = 0;
        for (const auto& [at, value] : c.frameValues)
        {
            while (frame < at)
            {
                s.frames(1);
                ++frame;
                // From cue 2's load on, the level moves only from 200 towards cue 2's.
                const int now = s.out(dimmerCh);
                if (frame >= 26)
                {
                    EXPECT_LE(now, std::max(200, c.next)) << "frame " << frame;
                    EXPECT_GE(now, std::min(200, c.next)) << "frame " << frame;
                    EXPECT_LE(std::abs(now - c.next), std::abs(previous - c.next)) << "frame " << frame;
                }
                previous = now;
            }
            EXPECT_EQ(s.out(dimmerCh), value) << "frame " << frame;
        }
    }
}

// An update exchanges the cuelist in every state of the layer without touching what
// is on stage: the light moves on only as Go or the layer's own clock moves it, and
// cues loaded afterwards play the new data.
// Cue 1: dimmer 200, 1 s in, 1 s hold, 1 s out; cue 2: dimmer 100, 1 s in, 5 s hold.
// The edits change cue 1 only: its In to 1.5 s, or (a save re-rendering the cuelist)
// also its level to 50. Frame n of cue 1 (loaded on frame 1) reads
// t = (n - 1) * 41666 us; 200 is 51200 on the envelope's scale:
//   frame 13, t = 499:  51200 * 499 / 1000 = 25548 -> 99
//   frame 17, t = 666:  34099 -> 133;  frame 25, t = 999: 51148 -> 199
// Cue 1 lasts 2000 ms: after 49 frames its countdown is 2000000 - 49 * 41666 = -41634,
// so cue 2 loads on frame 50, 41 ms in: 51200 - 2099 + 1049 = 50150 -> 195.
// A fade-out from 200 over 1 s, k frames on: k = 12, 499 ms: 51200 - 25548 -> 100;
// k = 24, 999 ms: 52 -> 0.
TEST(PlaybackUpdate, NoStateTakesTheLightOffStageOnAnEdit)
{
    const auto listWith = [](int level, int inMs, int finishAction, bool trigger)
    {
        auto cue2 = makeCue({{dimmerCh, 100}}, 1000, 5000, 0);
        if (trigger)
        {
            SnapshotCueTrigger key;
            key.source = 1;
            key.key = {'A', 0, 0};
            cue2.triggers = {key};
        }
        return makeCuelist({makeCue({{dimmerCh, level}}, inMs, 1000, 1000, finishAction), cue2});
    };
    struct Edit
    {
        const char* what;
        int level, inMs;
    };
    const Edit edits[] = {{"cue 1's In edited to 1.5 s", 200, 1500},
                          {"saved with cue 1 at 50, 1.5 s in", 50, 1500}};
    struct Case
    {
        const char* what;
        int finishAction;
        bool trigger;
        std::function<void(Stage&)> into; // brings the layer into the state
        CuelistState state;
        std::vector<std::pair<int, int>> frameValues; // frames counted from cue 1's start
    };
    const Case cases[] = {
        {"reset", 0, false, [](Stage& s) { s.frames(5); }, cuelistReset, {{6, 0}, {30, 0}}},
        {"fading in",
         0,
         false,
         [](Stage& s) { s.frames(12); },
         cuelistRunning,
         {{13, 99}, {17, 133}, {25, 199}, {26, 200}, {49, 200}, {50, 195}}},
        {"holding",
         0,
         false,
         [](Stage& s) { s.frames(30); },
         cuelistRunning,
         {{31, 200}, {49, 200}, {50, 195}}},
        {"paused inside its cue",
         0,
         false,
         [](Stage& s)
         {
             s.frames(12);
             s.layer.pauseCuelist();
         },
         cuelistPaused,
         {{13, 99}, {40, 99}, {80, 99}}},
        {"paused before its cue",
         0,
         false,
         [](Stage& s)
         {
             s.frames(30);
             s.layer.gotoNextCue(false);
         },
         cuelistPaused,
         {{31, 200}, {80, 200}}},
        // Cue 2 waits for its key from frame 49 on, cue 1 frozen at 1999 ms.
        {"waiting for a trigger",
         0,
         true,
         [](Stage& s) { s.frames(60); },
         cuelistWaitingForTrigger,
         {{61, 200}, {100, 200}}},
        // Stopped 1249 ms in: out from 200 over 1 s from frame 31 on.
        {"stopped",
         0,
         false,
         [](Stage& s)
         {
             s.frames(30);
             s.layer.stopCuelist();
         },
         cuelistStopped,
         {{31, 200}, {43, 100}, {55, 0}, {60, 0}}},
        // Ended on frame 50; frame n fades out at t = (n - 1) * 41.666 ms: 61 -> 2499 ms.
        {"finished",
         1,
         false,
         [](Stage& s) { s.frames(60); },
         cuelistEndReached,
         {{61, 100}, {73, 0}, {80, 0}}},
    };
    for (const auto& edit : edits)
        for (const auto& c : cases)
        {
            SCOPED_TRACE(juce::String(c.what) + ", " + edit.what);
            Stage s;
            const auto list = listWith(200, 1000, c.finishAction, c.trigger);
            if (c.state == cuelistReset)
                s.layer.loadCuelist(list);
            else
                s.play(list);
            c.into(s);
            ASSERT_EQ(s.layer.cuelistState, c.state);

            s.layer.updateCuelist(listWith(edit.level, edit.inMs, c.finishAction, c.trigger));
            EXPECT_EQ(s.layer.cuelistState, c.state);
            int frame = c.frameValues.front().first - 1;
            for (const auto& [at, value] : c.frameValues)
            {
                s.frames(at - frame);
                frame = at;
                EXPECT_EQ(s.out(dimmerCh), value) << "frame " << at;
            }
        }

    // The next Go plays the edited cue: cue 1 from reset at 1.5 s, frame 13 after the
    // start at 499 ms: 51200 * 499 / 1500 = 17032 -> 66, or 12800 * 499 / 1500 = 4258
    // -> 16 at level 50.
    for (const auto& [edit, expected] : {std::pair{edits[0], 66}, std::pair{edits[1], 16}})
    {
        SCOPED_TRACE(edit.what);
        Stage s;
        s.layer.loadCuelist(listWith(200, 1000, 0, false));
        s.layer.updateCuelist(listWith(edit.level, edit.inMs, 0, false));
        s.layer.startCuelist();
        s.frames(13);
        EXPECT_EQ(s.out(dimmerCh), expected);
    }
}

// A "no fade out" level hands over to the next cue from where it stands, whether its
// own fade-in and hold end before its cue does (the cue lasts its slowest category),
// with it, or after the next cue came in on Go.
// Cue 1: dimmer 200 over `heldMs` with no fade out, colour 50 over `cueMs` (the cue's
// length); cue 2: dimmer `next` over 1 s. Frame n of cue 1 reads t = (n - 1) * 41666 us.
// With cueMs 3000 the countdown after 73 frames is 3000000 - 73 * 41666 = -41618: cue 2
// loads on frame 74, 41 ms in. From a cue-2 load t ms ago the dimmer reads
// 51200 - 51200 t / 1000 + 256 next t / 1000 (each term truncated); for next 100:
//   t = 41: 51200 - 2099 + 1049 = 50150 -> 195;   t = 499: 51200 - 25548 + 12774 -> 150
//   t = 541: 51200 - 27699 + 13849 -> 145;        t = 999: 51200 - 51148 + 25574 -> 100
// Go on frame 49 (after frame 48) loads cue 2 at t = 0 on that frame. Go on frame 13
// catches the held fade 499 ms in at 25548: it falls from there, 25548 - 25548 t / 1000.
TEST(PlaybackFades, NoFadeOutLevelHandsOverWhenItsFadeEndsBeforeOrWithItsCue)
{
    struct Case
    {
        const char* what;
        int heldMs, cueMs, goAtFrame, next; // goAtFrame 0: the clock loads cue 2
        std::vector<std::pair<int, int>> frameValues;
    };
    const Case cases[] = {
        {"held shorter than its cue, the clock",
         1000,
         3000,
         0,
         100,
         {{25, 199}, {26, 200}, {73, 200}, {74, 195}, {86, 145}, {97, 100}, {98, 100}}},
        {"held shorter than its cue, Go after its fade",
         1000,
         3000,
         49,
         100,
         {{48, 200}, {49, 200}, {50, 195}, {61, 150}, {73, 100}, {74, 100}}},
        {"held as long as its cue", 3000, 3000, 0, 100, {{73, 199}, {74, 195}, {86, 145}, {97, 100}}},
        // 12 frames: 25548 - 12748 = 12800 -> 50; 24 frames: 25548 - 25522 = 26 -> 0.
        {"Go while the held fade runs", 1000, 3000, 13, 0, {{12, 91}, {13, 99}, {25, 50}, {37, 0}, {38, 0}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Stage s;
        auto held = makeCue({{dimmerCh, 200}, {colourCh, 50}}, c.cueMs, 0, 1000);
        held.timings[dimmerCat] = {dimmerCat, c.heldMs, 0, -1, 1};
        s.play(makeCuelist({held, makeCue({{dimmerCh, c.next}}, 1000, 5000, 0)}));
        int frame = 0;
        for (const auto& [at, value] : c.frameValues)
        {
            while (frame < at)
            {
                if (frame + 1 == c.goAtFrame)
                    s.layer.gotoNextCue(true);
                s.frames(1);
                ++frame;
            }
            EXPECT_EQ(s.out(dimmerCh), value) << "frame " << frame;
        }
    }
}

// Handed over to the same level, a held channel never dips, on an 8-bit dimmer, on a
// channel with a default of its own and on a 16-bit pan pair: the held fade ends after
// 1 s, its cue after 3 s, and cue 2 comes by the clock or on Go at 2 s.
TEST(PlaybackFades, NoFadeOutLevelHoldsThroughAHandOverToTheSameLevel)
{
    struct Channel
    {
        const char* what;
        int coarse, fine, category; // fine -1: an 8-bit channel
    };
    const Channel channels[] = {{"dimmer", dimmerCh, -1, dimmerCat},
                                {"gobo, default 40", goboCh, -1, goboCat},
                                {"16-bit pan", panCh, finePanCh, positionCat}};
    for (const auto& channel : channels)
        for (int goAtFrame : {0, 49})
        {
            SCOPED_TRACE(juce::String(channel.what) + (goAtFrame != 0 ? ", Go at 2 s" : ", the clock"));
            Stage s;
            std::vector<std::pair<int, int>> look{{channel.coarse, 200}, {colourCh, 50}};
            if (channel.fine >= 0)
                look.push_back({channel.fine, 99});
            auto held = makeCue(look, 3000, 0, 1000);
            held.timings[(size_t)channel.category] = {channel.category, 1000, 0, -1, 1};
            look.erase(look.begin() + 1); // cue 2: the same channel at the same level only
            s.play(makeCuelist({held, makeCue(look, 1000, 5000, 0)}));
            s.frames(26); // the held fade is over
            std::vector<int> framesOff;
            for (int frame = 27; frame <= 130; ++frame)
            {
                if (frame == goAtFrame)
                    s.layer.gotoNextCue(true);
                s.frames(1);
                if (s.out(channel.coarse) != 200 || (channel.fine >= 0 && s.out(channel.fine) != 99))
                    framesOff.push_back(frame);
            }
            EXPECT_EQ(framesOff, std::vector<int>{});
            EXPECT_EQ(s.layer.currentCue, 1);
        }
}
