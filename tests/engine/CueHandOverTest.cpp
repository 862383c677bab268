#include "PlaybackTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

using namespace playback;

// Go, next or previous cue during a fade: every share of a channel (the cue fading
// out, the cue fading in or holding, a "no fade out" level) fades from where it
// stands over the new cue's fade-in, so the level moves only along a fade.
//
// At 40 frames per second a frame is 25 ms. Each channel kind plays three cues:
//   cue 1 = cue 3: level C, 1 s in, 1 s hold, 1 s out (lasts 2 s);
//   cue 2: level B; its channel 2 s in, no hold, 2 s out (or held: "no fade out"),
//          every other category 2 s in and 3 s hold, so the cue lasts 5 s and the
//          channel fades out from 2 s to 4 s while the cue plays.
// Frame n shows cue 1 at (n - 1) * 25 ms; cue 2 loads on frame 81 and frame 81 + k
// shows it at 25k ms. The operation comes after the frame that showed cue 2 at T;
// the envelopes then stand at T + 25. Go (next cue, playing) loads cue 3 on the next
// frame, previous cue loads cue 1 (the same look), next cue paused holds the frame
// until Go. The new cue's frame k shows t = 25k ms.
// Hand calculation on the 16-bit scale (value * 256; an 8-bit channel reads
// sum / 256), every quotient truncated:
//   cue 1's share, fading out over cue 2's 2 s in: C - C * t / 2000, gone at 2000;
//   cue 2's share: B * t / 2000 while fading in, B - B * (t - 2000) / 2000 while
//   fading out, gone at 4000; held, it stands at B from 2000 on;
//   at the new cue's t: the shares' standing sum v, as v - v * t / 1000, plus
//   C * t / 1000.
namespace
{
enum class Kind
{
    dimmer,
    held,
    pan16,
    snapWheel
};

const char* nameOf(Kind k)
{
    switch (k)
    {
    case Kind::dimmer:
        return "8-bit dimmer";
    case Kind::held:
        return "dimmer, no fade out";
    case Kind::pan16:
        return "16-bit pan";
    default:
        return "gobo wheel, snapping";
    }
}

SnapshotCuelist threeCues(Kind kind)
{
    std::vector<std::pair<int, int>> c, b;
    switch (kind)
    {
    case Kind::dimmer:
    case Kind::held:
        c = {{dimmerCh, 100}};
        b = {{dimmerCh, 200}};
        break;
    case Kind::pan16:
        c = {{panCh, 100}, {finePanCh, 64}};
        b = {{panCh, 200}, {finePanCh, 128}};
        break;
    case Kind::snapWheel:
        c = {{goboCh, 10}};
        b = {{goboCh, 70}};
        break;
    }
    auto first = makeCue(c, 1000, 1000, 1000);
    auto second = makeCue(b, 2000, 3000, 2000);
    const int outMs = kind == Kind::held ? -1 : 2000;
    second.timings[dimmerCat] = {dimmerCat, 2000, 0, outMs, 1};
    second.timings[positionCat] = {positionCat, 2000, 0, 2000, 1};
    // A gobo left to its category's default snaps: in 0, held for the cue's in and
    // hold together, out within 10 ms.
    first.timings[goboCat] = {goboCat, 0, 2000, 10, 0};
    second.timings[goboCat] = {goboCat, 0, 5000, 10, 0};
    return makeCuelist({first, second, first});
}

// The channel as read: 8-bit channels their value, the pan pair coarse * 256 + fine.
int reading(const Stage& s, Kind kind)
{
    if (kind == Kind::pan16)
        return s.out(panCh) * 256 + s.out(finePanCh);
    return s.out(kind == Kind::snapWheel ? goboCh : dimmerCh);
}

struct Row
{
    Kind kind;
    int atMs;                   // cue 2 shown at T when the operation comes
    int standing, half, landed; // new cue at t = 0, 500 and 1000 ms
    const char* calculation;
};

// t = T + 25 is where the shares stand. Dimmer: C = 100 (25600), B = 200 (51200).
// Pan: C = 100/64 (25664), B = 200/128 (51328). Gobo: 70 until the new cue, then 10.
const Row rows[] = {
    {Kind::dimmer, 0, 101, 100, 100, "t 25: 25600-320 + 640 = 25920; half: 12640+320 + 12800 = 25760"},
    {Kind::dimmer, 500, 126, 113, 100, "t 525: 18880 + 13440 = 32320; half: 9440+6720 + 12800 = 28960"},
    {Kind::dimmer, 1000, 151, 125, 100, "t 1025: 12480 + 26240 = 38720; half: 6240+13120 + 12800 = 32160"},
    {Kind::dimmer, 1500, 176, 138, 100, "t 1525: 6080 + 39040 = 45120; half: 3040+19520 + 12800 = 35360"},
    {Kind::dimmer, 2000, 197, 148, 100, "in over, out 25: 51200-640 = 50560; half: 25280 + 12800 = 38080"},
    {Kind::dimmer, 2500, 147, 123, 100, "out 525: 51200-13440 = 37760; half: 18880 + 12800 = 31680"},
    {Kind::dimmer, 3000, 97, 98, 100, "out 1025: 51200-26240 = 24960; half: 12480 + 12800 = 25280"},
    {Kind::dimmer, 3500, 47, 73, 100, "out 1525: 51200-39040 = 12160; half: 6080 + 12800 = 18880"},
    {Kind::dimmer, 4000, 0, 50, 100, "out over: 0; half: 12800"},
    // Held: while cue 2's fade-in runs as the dimmer's; from 2000 the level stands at
    // 200 and fades from there: half 25600 + 12800 = 38400 -> 150.
    {Kind::held, 0, 101, 100, 100, "as the dimmer"},
    {Kind::held, 500, 126, 113, 100, "as the dimmer"},
    {Kind::held, 1000, 151, 125, 100, "as the dimmer"},
    {Kind::held, 1500, 176, 138, 100, "as the dimmer"},
    {Kind::held, 2000, 200, 150, 100, "standing 51200"},
    {Kind::held, 2500, 200, 150, 100, "standing 51200"},
    {Kind::held, 3000, 200, 150, 100, "standing 51200"},
    {Kind::held, 3500, 200, 150, 100, "standing 51200"},
    {Kind::held, 4000, 200, 150, 100, "standing 51200"},
    {Kind::pan16, 0, 25985, 25825, 25664, "t 25: 25664-320 + 641; half: 12672+321 + 12832"},
    {Kind::pan16, 500, 32401, 29033, 25664, "t 525: 25664-6736 + 13473; half: 9464+6737 + 12832"},
    {Kind::pan16, 1000, 38817, 32241, 25664, "t 1025: 25664-13152 + 26305; half: 6256+13153 + 12832"},
    {Kind::pan16, 1500, 45233, 35449, 25664, "t 1525: 25664-19568 + 39137; half: 3048+19569 + 12832"},
    {Kind::pan16, 2000, 50687, 38176, 25664, "out 25: 51328-641 = 50687; half: 25344 + 12832"},
    {Kind::pan16, 2500, 37855, 31760, 25664, "out 525: 51328-13473 = 37855; half: 18928 + 12832"},
    {Kind::pan16, 3000, 25023, 25344, 25664, "out 1025: 51328-26305 = 25023; half: 12512 + 12832"},
    {Kind::pan16, 3500, 12191, 18928, 25664, "out 1525: 51328-39137 = 12191; half: 6096 + 12832"},
    {Kind::pan16, 4000, 0, 12832, 25664, "out over: 0; half: 12832"},
    {Kind::snapWheel, 0, 10, 10, 10, "snaps to 10 as the new cue starts"},
    {Kind::snapWheel, 1000, 10, 10, 10, "snaps"},
    {Kind::snapWheel, 2000, 10, 10, 10, "snaps"},
    {Kind::snapWheel, 3000, 10, 10, 10, "snaps"},
    {Kind::snapWheel, 4000, 10, 10, 10, "snaps"},
};

enum class Operation
{
    go,
    nextPaused,
    previous
};

const char* nameOf(Operation op)
{
    switch (op)
    {
    case Operation::go:
        return "Go";
    case Operation::nextPaused:
        return "next cue paused, Go 4 frames later";
    default:
        return "previous cue";
    }
}
} // namespace

TEST(CueHandOver, EveryShareFadesFromWhereItStandsOnGoNextAndPrevious)
{
    for (const auto& row : rows)
        for (auto op : {Operation::go, Operation::nextPaused, Operation::previous})
        {
            SCOPED_TRACE(juce::String(nameOf(row.kind)) + ", cue 2 at " + juce::String(row.atMs) + " ms, " +
                         nameOf(op) + " (" + row.calculation + ")");
            Stage s;
            s.e.engine.setEngineFreq(40);
            s.play(threeCues(row.kind));
            s.frames(81 + row.atMs / 25);
            ASSERT_EQ(s.layer.currentCue, 1);

            // Every frame from here to the end of the new cue's fade, with the
            // frame numbers (counted from the operation) of the hand-checked ones.
            std::vector<int> seen{reading(s, row.kind)};
            const auto frame = [&]
            {
                s.frames(1);
                seen.push_back(reading(s, row.kind));
            };
            int standingAt = 1;
            switch (op)
            {
            case Operation::go:
                s.layer.gotoNextCue(true);
                break;
            case Operation::previous:
                s.layer.gotoPrevCue(true);
                break;
            case Operation::nextPaused:
                s.layer.gotoNextCue(false);
                for (int i = 0; i < 4; ++i)
                    frame();
                s.layer.startCuelist();
                standingAt = 5;
                break;
            }
            for (int i = 0; i < 41; ++i)
                frame();
            EXPECT_EQ(s.layer.currentCue, op == Operation::previous ? 0 : 2);

            const auto before = seen.front();
            // Paused, the frame stays where the fades stood: the new cue's first frame,
            // except for a snapping wheel, which keeps its old value until then.
            const int paused = row.kind == Kind::snapWheel ? 70 : row.standing;
            for (int i = 1; i < standingAt; ++i)
                EXPECT_EQ(seen[(size_t)i], paused) << "paused, frame " << i;
            EXPECT_EQ(seen[(size_t)standingAt], row.standing);
            EXPECT_EQ(seen[(size_t)standingAt + 20], row.half);
            EXPECT_EQ(seen[(size_t)standingAt + 40], row.landed);

            // Nothing jumps: a 1 s fade over at most 100 steps moves at most 2.5 a
            // frame, the cross-fade before it at most 200 / 80; a snapping wheel shows
            // its old or its new value, never another.
            for (size_t i = 1; i < seen.size(); ++i)
            {
                if (row.kind == Kind::snapWheel)
                    EXPECT_TRUE(seen[i] == 70 || seen[i] == 10) << "frame " << i << ": " << seen[i];
                else
                {
                    const int step = row.kind == Kind::pan16 ? 5 * 256 : 5;
                    EXPECT_LE(std::abs(seen[i] - seen[i - 1]), step)
                        << "frame " << i << ": " << seen[i - 1] << " -> " << seen[i] << " (from " << before
                        << ")";
                }
            }
        }
}

// On the wire, through the engine's own thread: plain cues with 10 s fades (cue 1:
// dimmer 60, colour 56; cue 2: dimmer 102, colour 32), cue 3 (dimmer 255, colour 200)
// with a 2 s fade-in; Go 5 s into cue 2's fade. At 40 frames per second cue 2 loads
// on frame 401 and frame 601 shows it at 5000 ms:
//   dimmer: 15360 - 7680 + 13056 = 20736 -> 81; colour: 7168 + 4096 = 11264 -> 44.
// Frame 602 loads cue 3; both shares stand at 5025 ms and fade from there over 2 s:
//   dimmer: 15360 - 7718 = 7642 and 26112 * 5025 / 10000 = 13121: 20763 -> 81;
//   colour: 14336 - 7203 = 7133 and 4116: 11249 -> 43.
// Frame 642, 1 s in: dimmer 3821 + 6561 + 32640 = 43022 -> 168; colour
// 3567 + 2058 + 25600 = 31225 -> 121. Frame 682: 255 and 200.
// Cut to the 2 s fade at its elapsed 5 s instead, cue 1's share would end at once and
// frame 602 read 51 and 16.
TEST(CueHandOver, GoDuringACrossFadeOnTheWire)
{
    LoopbackListener listener;
    ASSERT_TRUE(listener.isBound());
    auto clock = std::make_shared<SteppedClock>();
    DmxEngine engine(clock);
    engine.setChannelTables(rigTables());
    engine.setFixturesReady(true);
    engine.openOutputs({"1|ARTNET|1|" + juce::String(listener.port()) + "|127.0.0.1|0|0"}, {"2|40"});

    DmxEngineLayer layer(&engine);
    auto cue3 = makeCue({{dimmerCh, 255}, {colourCh, 200}}, 2000, 5000, 0);
    layer.loadCuelist(makeCuelist({makeCue({{dimmerCh, 60}, {colourCh, 56}}, 10000, 0, 10000),
                                   makeCue({{dimmerCh, 102}, {colourCh, 32}}, 10000, 0, 10000), cue3}));
    {
        const juce::ScopedLock sl(engineCritSect);
        layer.inactive = false;
    }
    engine.addLayer(&layer);
    layer.startCuelist();
    engine.startThread();

    std::vector<std::pair<int, int>> wire{{0, 0}}; // frame n at index n
    for (int frame = 1; frame <= 682; ++frame)
    {
        const auto packet = listener.receive();
        ASSERT_EQ(packet.size(), 530u) << "frame " << frame;
        wire.push_back({packet[18 + dimmerCh], packet[18 + colourCh]});
        if (frame == 601)
            layer.gotoNextCue(true); // the engine waits for the clock between frames
        clock->allow(1);
    }
    engine.stopThread(2000);
    engine.removeLayer(&layer);

    EXPECT_EQ(wire[601], std::make_pair(81, 44));
    EXPECT_EQ(wire[602], std::make_pair(81, 43));
    EXPECT_EQ(wire[642], std::make_pair(168, 121));
    EXPECT_EQ(wire[682], std::make_pair(255, 200));
    // From Go on, each channel climbs to cue 3 by at most 3 a frame (81 -> 255 and
    // 43 -> 200 over 80 frames).
    for (size_t f = 602; f < wire.size(); ++f)
    {
        EXPECT_LE(std::abs(wire[f].first - wire[f - 1].first), 3) << "frame " << f;
        EXPECT_LE(std::abs(wire[f].second - wire[f - 1].second), 3) << "frame " << f;
    }
}

// Cues that all hold the same levels, Go pressed again and again while the cross-fades
// run: every share leaves in step with the new cue, so the levels stay put on every
// frame. A pan channel without its fine channel at 10 (its default 128, so every
// share fades down to it), a colour at 77 and a dimmer at 100, from the default 0.
TEST(CueHandOver, LevelsEveryCueHoldsAlikeStayPutThroughGoAfterGo)
{
    auto tables = rigTables();
    tables.defaultValue[panCh] = tables.heldValue[panCh] = 128;
    const auto same = makeCue({{panCh, 10}, {colourCh, 77}, {dimmerCh, 100}}, 2000, 3000, 2000);
    for (int first : {1, 7, 20, 40, 79})
        for (int second : {1, 13, 40})
        {
            SCOPED_TRACE("second Go " + juce::String(first) + " frames after the first, third " +
                         juce::String(second) + " after that");
            Stage s;
            s.e.engine.setChannelTables(tables);
            s.e.engine.setEngineFreq(40);
            s.play(makeCuelist({same, same, same}));
            s.frames(100); // cue 1 faded in after 80 frames
            const auto check = [&](const char* when)
            {
                ASSERT_EQ(s.out(panCh), 10) << when;
                ASSERT_EQ(s.out(colourCh), 77) << when;
                ASSERT_EQ(s.out(dimmerCh), 100) << when;
            };
            check("before the first Go");
            s.layer.gotoNextCue(true);
            for (int i = 0; i < first; ++i)
            {
                s.frames(1);
                check("after the first Go");
            }
            s.layer.gotoNextCue(true);
            for (int i = 0; i < second; ++i)
            {
                s.frames(1);
                check("after the second Go");
            }
            s.layer.gotoNextCue(true);
            for (int i = 0; i < 100; ++i)
            {
                s.frames(1);
                check("after the third Go");
            }
        }
}
