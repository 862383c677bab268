#include "PlaybackTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace playback;

// Every write of show data into a playing layer goes through updateCuelist: the light
// on stage stays as it was loaded, the layer keeps its state, and the playing and the
// next cue are found again by their ids, wherever the write moved them.
//
// Cuelist A (id 11, dimmer 40), B (12, 80), C (13, 120), D (14, 160), each 1 s in,
// 1 s hold, 1 s out; B is the cue playing. Frame n of the cuelist started on frame 1
// reads t = (n - 1) * 41666 us. Each cue lasts 2 s: B loads on frame 50 (41634 us
// in), C on frame 98 (41602 us in); a cue is fully in 25 frames after it loads.
// The cross-fade A -> B on frame 50 + j reads t = 41634 + j * 41666 us (whole ms):
//   frame 62, t = 541: 10240 - 5539 + 11079 = 15780 -> 61
//   frame 63, t = 583: 10240 - 5969 + 11939 = 16210 -> 63;  frame 75: B in, 80
// B (20480) fading out over 1 s from t ms into its fade-out: 20480 - 20480 t / 1000:
//   t = 166: 17081 -> 66;  t = 499: 10261 -> 40;  t = 541: 9401 -> 36;  t >= 1000: 0
namespace
{
constexpr int idA = 11, idB = 12, idC = 13, idD = 14, idX = 15;

SnapshotCue cueOf(int id, int level, int finishAction = 0)
{
    auto cue = makeCue({{dimmerCh, level}}, 1000, 1000, 1000, finishAction);
    cue.id = id;
    cue.number = std::to_string(id - 10);
    return cue;
}

struct Options
{
    bool finishOnB = false; // the cuelist ends after B
    bool keyOnC = false;    // C waits for key A
};

SnapshotCuelist cuelistOf(std::vector<SnapshotCue> cues, const Options& o)
{
    for (auto& cue : cues)
    {
        if (cue.id == idB && o.finishOnB)
            cue.finishAction = 1;
        if (cue.id == idC && o.keyOnC)
        {
            SnapshotCueTrigger key;
            key.source = 1;
            key.key = {'A', 0, 0};
            cue.triggers = {key};
        }
    }
    return makeCuelist(std::move(cues));
}

SnapshotCuelist original(const Options& o)
{
    return cuelistOf({cueOf(idA, 40), cueOf(idB, 80), cueOf(idC, 120), cueOf(idD, 160)}, o);
}

struct Writer
{
    const char* what;
    std::function<SnapshotCuelist(const Options&)> list;
    int next;  // the level of the cue that plays after B
    int first; // the level of cue 1 when the cuelist starts over
};

const Writer writers[] = {
    {"B's times and description edited",
     [](const Options& o)
     {
         auto b = cueOf(idB, 80);
         b.name = "Edited";
         for (auto& t : b.timings)
             t.inMs = 3000;
         return cuelistOf({cueOf(idA, 40), b, cueOf(idC, 120), cueOf(idD, 160)}, o);
     },
     120, 40},
    {"C's look edited to 200",
     [](const Options& o) {
         return cuelistOf({cueOf(idA, 40), cueOf(idB, 80), cueOf(idC, 200), cueOf(idD, 160)}, o);
     },
     200, 40},
    {"A deleted",
     [](const Options& o) {
         return cuelistOf({cueOf(idB, 80), cueOf(idC, 120), cueOf(idD, 160)}, o);
     },
     120, 80},
    {"B deleted (playing)",
     [](const Options& o) {
         return cuelistOf({cueOf(idA, 40), cueOf(idC, 120), cueOf(idD, 160)}, o);
     },
     120, 40},
    {"D renumbered 1.5, before B",
     [](const Options& o)
     {
         auto d = cueOf(idD, 160);
         d.number = "1.5";
         return cuelistOf({cueOf(idA, 40), d, cueOf(idB, 80), cueOf(idC, 120)}, o);
     },
     120, 40},
    {"X inserted first",
     [](const Options& o)
     {
         auto x = cueOf(idX, 10);
         x.number = "0.5";
         return cuelistOf({x, cueOf(idA, 40), cueOf(idB, 80), cueOf(idC, 120), cueOf(idD, 160)}, o);
     },
     120, 10},
    {"unrelated change, same data", [](const Options& o) { return original(o); }, 120, 40},
};

enum class Then
{
    clock, // the next cue comes by the clock, at `thenFrame` of the cuelist
    go,    // Go; `thenFrame` counts frames after it
    key    // key A; likewise
};

struct State
{
    const char* what;
    Options options;
    std::function<void(Stage&)> into; // the frames and operations before the write
    CuelistState state;
    std::vector<std::pair<int, int>> frames; // frame of the cuelist -> dimmer after the write
    Then then;
    int thenFrame;
    bool startsOver; // then cue 1 of the new list plays, else the cue after B
};

const State states[] = {
    {"reset", {}, [](Stage&) {}, cuelistReset, {{1, 0}, {20, 0}}, Then::go, 26, true},
    {"stopped",
     {},
     [](Stage& s)
     {
         s.frames(80);
         s.layer.stopCuelist();
     },
     cuelistStopped,
     {{81, 80}, {93, 40}, {105, 0}, {130, 0}},
     Then::go,
     26,
     true},
    {"fading in",
     {},
     [](Stage& s) { s.frames(62); },
     cuelistRunning,
     {{63, 63}, {75, 80}, {97, 80}},
     Then::clock,
     123,
     false},
    {"holding",
     {},
     [](Stage& s) { s.frames(80); },
     cuelistRunning,
     {{81, 80}, {97, 80}},
     Then::clock,
     123,
     false},
    // Paused after frame 62: frames read t = 583 until Go; C then loads on the 36th
    // frame after it (the cuelist's frame 98) and is in on the 60th.
    {"paused inside B",
     {},
     [](Stage& s)
     {
         s.frames(62);
         s.layer.pauseCuelist();
     },
     cuelistPaused,
     {{63, 63}, {100, 63}},
     Then::go,
     61,
     false},
    // Paused at C before it began: Go loads it on the first frame after.
    {"paused before C",
     {},
     [](Stage& s)
     {
         s.frames(80);
         s.layer.gotoNextCue(false);
     },
     cuelistPaused,
     {{81, 80}, {120, 80}},
     Then::go,
     26,
     false},
    // C waits for its key from frame 97 on, B held at 80; C loads on the second frame
    // after the key.
    {"waiting for C's key",
     {false, true},
     [](Stage& s) { s.frames(110); },
     cuelistWaitingForTrigger,
     {{111, 80}, {150, 80}},
     Then::key,
     27,
     false},
    // B ends the cuelist on frame 98 (41 ms into its fade-out), which resets once B is out.
    {"end reached",
     {true, false},
     [](Stage& s) { s.frames(100); },
     cuelistEndReached,
     {{101, 66}, {110, 36}, {122, 0}, {130, 0}},
     Then::go,
     26,
     true},
};
} // namespace

TEST(PlaybackIdentity, AWriteInAnyStateKeepsTheLightAndFindsItsCuesById)
{
    for (const auto& writer : writers)
        for (const auto& state : states)
        {
            SCOPED_TRACE(juce::String(state.what) + ", " + writer.what);
            Stage s;
            if (state.state == cuelistReset)
                s.layer.loadCuelist(original(state.options));
            else
                s.play(original(state.options));
            state.into(s);
            ASSERT_EQ(s.layer.cuelistState, state.state);

            s.layer.updateCuelist(writer.list(state.options));
            EXPECT_EQ(s.layer.cuelistState, state.state);
            int frame = state.frames.front().first - 1;
            for (const auto& [at, value] : state.frames)
            {
                s.frames(at - frame);
                frame = at;
                EXPECT_EQ(s.out(dimmerCh), value) << "frame " << at;
            }

            const int expected = state.startsOver ? writer.first : writer.next;
            if (state.then == Then::clock)
            {
                s.frames(state.thenFrame - frame);
                EXPECT_EQ(s.out(dimmerCh), expected) << "the cue after B, frame " << state.thenFrame;
                continue;
            }
            if (state.then == Then::go)
                s.layer.startCuelist();
            else
            {
                TalvoEventKbd key({'A', 0, 0}, true);
                EXPECT_FALSE(s.layer.handleEvent(&key)) << "the key is C's";
            }
            s.frames(1);
            EXPECT_EQ(s.out(dimmerCh), state.startsOver ? 0 : state.frames.back().second)
                << "the frame after";
            s.frames(state.thenFrame - 1);
            EXPECT_EQ(s.out(dimmerCh), expected) << (state.startsOver ? "cue 1" : "the cue after B");
        }
}

// A playing cue deleted runs on to its own end, as it was stored: with "stop after
// this cue" the cuelist ends there (frame 98) instead of loading the cue now after it.
// The next cue deleted: the cue now after the playing one comes in its place.
TEST(PlaybackIdentity, ADeletedCueEndsAsStoredAndTheCueAfterItComesNext)
{
    {
        Stage s;
        s.play(cuelistOf({cueOf(idA, 40), cueOf(idB, 80, 1), cueOf(idC, 120)}, {}));
        s.frames(80);
        s.layer.updateCuelist(cuelistOf({cueOf(idA, 40), cueOf(idC, 120)}, {}));
        s.frames(17);
        EXPECT_EQ(s.layer.cuelistState, cuelistRunning);
        s.frames(1);
        EXPECT_EQ(s.layer.cuelistState, cuelistEndReached);
        s.frames(12); // frame 110: B 541 ms into its fade-out, C never came
        EXPECT_EQ(s.out(dimmerCh), 36);
    }
    {
        Stage s;
        s.play(original({}));
        s.frames(80);
        s.layer.updateCuelist(cuelistOf({cueOf(idA, 40), cueOf(idB, 80), cueOf(idD, 160)}, {}));
        s.frames(17);
        EXPECT_EQ(s.out(dimmerCh), 80);
        s.frames(26); // frame 123
        EXPECT_EQ(s.out(dimmerCh), 160);
    }
}

// `<` plays the cue before the playing one in the list as a write left it; `>` and the
// clock play the next cue found again by id, except after the last cue: that wrap goes
// on to whatever now follows the playing cue, the first cue when it is still last.
// A deleted playing cue stands where it stood: `<` plays the cue that stood before it.
// With each cue 2 s long, A loads on frame 1, B on 50, C on 98, D on 146 and A again
// on 194, each in 25 frames later; the write comes while the playing cue holds, on
// its 31st frame. A cue reached by `<` or `>` loads on the frame after and is in 26
// frames after the jump (1041 ms), the cue it replaced faded out over 1 s.
namespace
{
enum class Step
{
    prev,  // `<`
    next,  // `>` (Go to the next cue)
    clock, // the next cue loads when the playing one's time is up
};

struct Lap
{
    const char* what;
    int playing; // the id of the cue playing at the write
    std::vector<SnapshotCue> after;
    Step step;
    int level; // the dimmer once the cue that comes is in
};

SnapshotCue renumbered(int id, int level, const char* number)
{
    auto cue = cueOf(id, level);
    cue.number = number;
    return cue;
}

std::vector<Lap> laps()
{
    const auto A = cueOf(idA, 40), B = cueOf(idB, 80), C = cueOf(idC, 120), D = cueOf(idD, 160);
    const auto X = renumbered(idX, 10, "0.5"), E = renumbered(16, 200, "5");
    const auto cFirst = renumbered(idC, 120, "0.5");
    return {
        // The playing cue in the middle.
        {"B playing, C renumbered 0.5", idB, {cFirst, A, B, D}, Step::prev, 40},
        {"B playing, B renumbered 4.5", idB, {A, C, D, renumbered(idB, 80, "4.5")}, Step::prev, 160},
        {"C playing, C deleted", idC, {A, B, D}, Step::prev, 80},
        // The playing cue last.
        {"D playing, X inserted first", idD, {X, A, B, C, D}, Step::prev, 120},
        {"D playing, X inserted first", idD, {X, A, B, C, D}, Step::next, 10},
        {"D playing, X inserted first", idD, {X, A, B, C, D}, Step::clock, 10},
        {"D playing, E appended", idD, {A, B, C, D, E}, Step::prev, 120},
        {"D playing, E appended", idD, {A, B, C, D, E}, Step::next, 200},
        {"D playing, E appended", idD, {A, B, C, D, E}, Step::clock, 200},
        {"D playing, C renumbered 0.5", idD, {cFirst, A, B, D}, Step::prev, 80},
        {"D playing, C renumbered 0.5", idD, {cFirst, A, B, D}, Step::next, 120},
        {"D playing, C renumbered 0.5", idD, {cFirst, A, B, D}, Step::clock, 120},
        {"D playing, D deleted", idD, {A, B, C}, Step::prev, 120},
        // The playing cue first.
        {"A playing, B renumbered 0.5", idA, {renumbered(idB, 80, "0.5"), A, C, D}, Step::prev, 80},
        {"A playing, A deleted", idA, {B, C, D}, Step::prev, 80},
    };
}
} // namespace

TEST(PlaybackIdentity, PreviousNextAndTheClockCountFromThePlayingCueInTheListAsItStands)
{
    for (const auto& lap : laps())
    {
        const char* steps[] = {"<", ">", "clock"};
        SCOPED_TRACE(juce::String(lap.what) + ", " + steps[(int)lap.step]);
        const int loads = 1 + 48 * (lap.playing - idA) + (lap.playing > idA ? 1 : 0);
        Stage s;
        s.play(original({}));
        s.frames(loads + 29);
        ASSERT_EQ(s.out(dimmerCh), (lap.playing - 10) * 40);

        s.layer.updateCuelist(cuelistOf(lap.after, {}));
        if (lap.step == Step::clock)
        {
            // The next cue loads 48 frames after the playing one.
            s.frames(48 - 29 + 25);
            EXPECT_EQ(s.out(dimmerCh), lap.level);
            continue;
        }
        if (lap.step == Step::prev)
            s.layer.gotoPrevCue(true);
        else
            s.layer.gotoNextCue(true);
        s.frames(26);
        EXPECT_EQ(s.out(dimmerCh), lap.level);
        EXPECT_EQ(s.layer.cuelistState, cuelistRunning);
    }
}

// No write starts a cue. A layer waiting for a cue whose trigger the write removed,
// or that the write deleted, keeps waiting, now for Go: B stays frozen at 80. Go after
// frame 111 lets the countdown run out on the next frame, and the cue now next (C or
// D) loads on the one after, in 25 frames later (frame 138).
TEST(PlaybackIdentity, AWaitForACueThatLostItsTriggerWaitsForGo)
{
    auto noKey = original({});
    const struct
    {
        const char* what;
        SnapshotCuelist after;
        int level;
    } rows[] = {
        {"C's key removed", noKey, 120},
        {"C deleted", cuelistOf({cueOf(idA, 40), cueOf(idB, 80), cueOf(idD, 160)}, {}), 160},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        Stage s;
        s.play(original({false, true}));
        s.frames(110);
        ASSERT_EQ(s.layer.cuelistState, cuelistWaitingForTrigger);

        s.layer.updateCuelist(row.after);
        EXPECT_EQ(s.layer.cuelistState, cuelistWaitingForTrigger);
        s.frames(1);
        EXPECT_EQ(s.out(dimmerCh), 80);
        TalvoEventKbd key({'A', 0, 0}, true);
        EXPECT_TRUE(s.layer.handleEvent(&key)) << "the key is no cue's any more";
        s.frames(40);
        EXPECT_EQ(s.layer.cuelistState, cuelistWaitingForTrigger);
        EXPECT_EQ(s.out(dimmerCh), 80);

        s.layer.startCuelist();
        s.frames(1);
        EXPECT_EQ(s.out(dimmerCh), 80);
        s.frames(26);
        EXPECT_EQ(s.out(dimmerCh), row.level);
    }
}

// A cuelist emptied by deletions stops: what was on stage runs out as it was loaded,
// the clock stands, and the layer resets once the light is out. A cue added later
// waits for Go and then fades in over its own time, never snapping in.
// B's 1 s fade-out from its 2000th ms (frame 98 of the cuelist, 41 ms in) reads
//   t = 41: 19641 -> 76;  t = 166: 66;  t = 541: 36;  t = 1041: 0.
// Waiting for C's key froze B on frame 97 at 1958 ms; it goes on from there.
// X (30 over 2 s) from Go: frame n reads t = (n - 1) * 41.666 ms, 7680 t / 2000:
//   n = 13: 1916 -> 7;  n = 25: 3836 -> 14;  n = 49: 7676 -> 29;  n = 50: 30.
TEST(PlaybackIdentity, AnEmptiedCuelistStopsAndACueAddedLaterWaitsForGo)
{
    const struct
    {
        const char* what;
        Options options;
        int writeAt; // the frame of the cuelist after which all cues are deleted
        std::function<void(Stage&)> into;
        CuelistState state;                      // right after the write
        std::function<void(Stage&)> then;        // after the write
        std::vector<std::pair<int, int>> runOut; // frames after the write -> dimmer
        int addAt;                               // X added this many frames after the write
    } rows[] = {
        {"running",
         {},
         80,
         [](Stage&) {},
         cuelistStopped,
         [](Stage&) {},
         {{17, 80}, {21, 66}, {30, 36}, {42, 0}},
         60},
        {"waiting for C's key",
         {false, true},
         110,
         [](Stage&) {},
         cuelistStopped,
         [](Stage&) {},
         {{1, 80}, {2, 76}, {5, 66}, {14, 36}, {26, 0}},
         60},
        // Go on the emptied cuelist releases B, paused 1291 ms in.
        {"paused, then Go",
         {},
         80,
         [](Stage& s) { s.layer.pauseCuelist(); },
         cuelistPaused,
         [](Stage& s) { s.layer.startCuelist(); },
         {{17, 80}, {18, 76}, {30, 36}, {42, 0}},
         60},
        // B ended the cuelist on frame 98; X comes while B still fades out.
        {"end reached",
         {true, false},
         100,
         [](Stage&) {},
         cuelistStopped,
         [](Stage&) {},
         {{10, 36}, {22, 0}},
         1},
    };
    auto x = makeCue({{dimmerCh, 30}}, 2000, 1000, 1000);
    x.id = idX;
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        Stage s;
        s.play(original(row.options));
        s.frames(row.writeAt);
        row.into(s);

        s.layer.updateCuelist(cuelistOf({}, row.options));
        EXPECT_EQ(s.layer.cuelistState, row.state);
        row.then(s);
        int k = 0;
        bool added = false;
        const auto addWhenDue = [&]
        {
            if (!added && k == row.addAt)
            {
                s.layer.updateCuelist(cuelistOf({x}, row.options));
                added = true;
            }
        };
        for (const auto& [at, value] : row.runOut)
        {
            for (; k < at; addWhenDue())
            {
                s.frames(1);
                ++k;
            }
            EXPECT_EQ(s.out(dimmerCh), value) << at << " frames after the write";
        }
        for (; k < 70; addWhenDue())
        {
            s.frames(1);
            ++k;
        }
        EXPECT_TRUE(added);
        EXPECT_EQ(s.layer.cuelistState, cuelistReset);
        EXPECT_EQ(s.out(dimmerCh), 0);

        s.layer.startCuelist();
        int n = 0;
        for (const auto& [at, value] :
             std::vector<std::pair<int, int>>{{1, 0}, {13, 7}, {25, 14}, {49, 29}, {50, 30}})
        {
            s.frames(at - n);
            n = at;
            EXPECT_EQ(s.out(dimmerCh), value) << "frame " << at << " after Go";
        }
    }
}

// A cuelist stopped by losing its cues still plays its light as loaded: it reads
// stopped until that light is out, and the first Stop fades it from where it stands
// over its Out as a Stop of the running cuelist would, never cutting it. B at 80
// fades out over 1 s from the Stop, frame n after it at t = (n - 1) * 41.666 ms:
//   n = 1: 80;  n = 5: 66;  n = 13: 40;  n = 25: 0 (as in the "stopped" state above).
// B ended by its finish action already fades out (frame 98): Stop changes nothing.
TEST(PlaybackIdentity, StopOnAnEmptiedCuelistFadesItsLightAsTheFirstStopWould)
{
    const struct
    {
        const char* what;
        Options options;
        int writeAt;
        std::function<void(Stage&)> into;      // before the write
        std::function<void(Stage&)> then;      // after the write, before Stop
        std::vector<std::pair<int, int>> fade; // frames after Stop -> dimmer
    } rows[] = {
        {"running", {}, 80, [](Stage&) {}, [](Stage&) {}, {{1, 80}, {5, 66}, {13, 40}, {25, 0}}},
        {"waiting for C's key",
         {false, true},
         110,
         [](Stage&) {},
         [](Stage&) {},
         {{1, 80}, {5, 66}, {13, 40}, {25, 0}}},
        {"paused",
         {},
         80,
         [](Stage& s) { s.layer.pauseCuelist(); },
         [](Stage&) {},
         {{1, 80}, {5, 66}, {13, 40}, {25, 0}}},
        {"paused, then Go",
         {},
         80,
         [](Stage& s) { s.layer.pauseCuelist(); },
         [](Stage& s) { s.layer.startCuelist(); },
         {{1, 80}, {5, 66}, {13, 40}, {25, 0}}},
        {"end reached", {true, false}, 100, [](Stage&) {}, [](Stage&) {}, {{1, 66}, {10, 36}, {22, 0}}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        Stage s;
        s.play(original(row.options));
        s.frames(row.writeAt);
        row.into(s);
        s.layer.updateCuelist(cuelistOf({}, row.options));
        row.then(s);
        // Nothing playing is left, the light still is: stopped, not idle.
        if (s.layer.cuelistState != cuelistPaused)
            EXPECT_EQ(s.layer.cuelistState, cuelistStopped);
        s.recorder.posts.clear();

        s.layer.stopCuelist();
        EXPECT_EQ(s.layer.cuelistState, cuelistStopped);
        int k = 0;
        for (const auto& [at, value] : row.fade)
        {
            s.frames(at - k);
            k = at;
            EXPECT_EQ(s.out(dimmerCh), value) << at << " frames after Stop";
        }
        // Out: the layer resets (its cell goes dark) and a second Stop does nothing more.
        s.frames(1);
        EXPECT_EQ(s.layer.cuelistState, cuelistReset);
        EXPECT_EQ(s.recorder.count(cuelistReset), 1);
    }
}

// `<` goes to the cue before the one the position names, counted as `>` counts: the
// cue playing once it has started, else the cue a jump, Stop or reset left it at.
// So `>` then `<` comes back to where `>` started, in every state. Each jump here
// pauses; Go then loads the cue named on the next frame, in 25 frames later.
TEST(PlaybackIdentity, PreviousAfterNextNamesTheCueBeforeTheOneNextNamed)
{
    const struct
    {
        const char* what;
        Options options;
        std::function<void(Stage&)> into; // after Go, but for the reset row
        int nexts;                        // `>` pressed so often, then `<` once
        int expected;                     // index of the cue `<` names (A 0 .. D 3)
    } rows[] = {
        {"reset: > B, > C, < B", {}, nullptr, 2, 1},
        {"A fading in: > B, > C, < B", {}, [](Stage& s) { s.frames(10); }, 2, 1},
        {"B holding: > C, < B", {}, [](Stage& s) { s.frames(80); }, 1, 1},
        {"B holding: > C, > D, > D (last), < C", {}, [](Stage& s) { s.frames(80); }, 3, 2},
        {"B paused: > C, < B",
         {},
         [](Stage& s)
         {
             s.frames(80);
             s.layer.pauseCuelist();
         },
         1,
         1},
        {"waiting for C's key: > C, < B", {false, true}, [](Stage& s) { s.frames(110); }, 1, 1},
        {"stopped: > B, > C, < B",
         {},
         [](Stage& s)
         {
             s.frames(80);
             s.layer.stopCuelist();
         },
         2,
         1},
        {"end reached after B: > C, > D, < C", {true, false}, [](Stage& s) { s.frames(100); }, 2, 2},
    };
    const int levels[] = {40, 80, 120, 160};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        Stage s;
        s.layer.loadCuelist(original(row.options));
        if (row.into)
        {
            s.layer.startCuelist();
            row.into(s);
        }
        for (int i = 0; i < row.nexts; ++i)
            s.layer.gotoNextCue(false);
        s.layer.gotoPrevCue(false);
        EXPECT_EQ(s.layer.nextCue, row.expected);
        EXPECT_EQ(s.layer.cueCountdown, 0);
        EXPECT_EQ(s.layer.cuelistState, cuelistPaused);

        // Ended by B's finish action, the list ends again at Go: B stays the cue tested.
        if (row.options.finishOnB)
            continue;
        s.layer.startCuelist();
        s.frames(26);
        EXPECT_EQ(s.layer.currentCue, row.expected);
        EXPECT_EQ(s.out(dimmerCh), levels[row.expected]);
    }
}
