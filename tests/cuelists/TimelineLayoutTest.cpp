#include "cuelists/TimelineLayout.h"

#include <gtest/gtest.h>

namespace
{
SnapshotCueTiming timing(int category, int in, int hold, int out, bool timed)
{
    SnapshotCueTiming t;
    t.category = category;
    t.inMs = in;
    t.holdMs = hold;
    t.outMs = out;
    t.timed = timed ? 1 : 0;
    return t;
}

// A cue whose categories without times of their own snap in and stay for `rest` ms.
SnapshotCue cue(const char* number, const char* name, std::vector<SnapshotCueTiming> timed, int rest)
{
    SnapshotCue c;
    c.number = number;
    c.name = name;
    c.timings.clear();
    for (int category = 0; category < 9; ++category)
    {
        SnapshotCueTiming t = timing(category, 0, rest, 10, false);
        for (const auto& own : timed)
            if (own.category == category)
                t = own;
        c.timings.push_back(t);
    }
    return c;
}

SnapshotCuelist threeCues()
{
    SnapshotCuelist list;
    list.cues.push_back(cue("1", "Warm", {timing(0, 1000, 0, 500, true)}, 1000));
    // Dimmer lasts longest (2 + 1 + 7 s), position does not fade out at all.
    auto blackout = cue("3.5", "Blackout",
                        {timing(0, 4000, 2000, 3000, true), timing(1, 500, 0, -1000, true),
                         timing(7, 2000, 1000, 7000, true)},
                        6000);
    blackout.triggers.resize(1);
    list.cues.push_back(blackout);
    list.cues.push_back(cue("4", "Snap", {timing(0, 0, 0, 0, true)}, 0));
    list.cues.push_back(cue("5", "After", {timing(0, 2000, 0, 0, true)}, 2000));
    return list;
}
} // namespace

TEST(TimelineLayout, CueSpansTakeTheirFiguresFromTheTimedCategories)
{
    const auto spans = TimelineLayout::cueSpans(threeCues());
    ASSERT_EQ(spans.size(), 4u);

    EXPECT_EQ(spans[0].caption, "1: Warm");
    EXPECT_FALSE(spans[0].hasTrigger);
    EXPECT_FLOAT_EQ(spans[0].minFadeIn, 1.0f);
    EXPECT_FLOAT_EQ(spans[0].maxInHold, 1.0f);
    EXPECT_FLOAT_EQ(spans[0].longestOut, 0.5f);
    // The untimed categories (0 + 1 + 0.01 s) end before the general one (1.5 s).
    EXPECT_FLOAT_EQ(spans[0].shortestOut, 0.01f);
    EXPECT_FALSE(spans[0].noFade());
    EXPECT_EQ(spans[0].startMs, 0);
    EXPECT_EQ(spans[0].lengthMs, 1000);

    EXPECT_EQ(spans[1].caption, "3.5: Blackout");
    EXPECT_TRUE(spans[1].hasTrigger);
    EXPECT_FLOAT_EQ(spans[1].minFadeIn, 0.5f);
    EXPECT_FLOAT_EQ(spans[1].maxInHold, 6.0f);
    EXPECT_FLOAT_EQ(spans[1].longestOut, 7.0f);
    EXPECT_TRUE(spans[1].noFade()); // position: 0.5 + 0 - 1 s is the shortest
    EXPECT_EQ(spans[1].startMs, 1000);
    EXPECT_EQ(spans[1].lengthMs, 6000);

    // A cue of zero times has no width: the next one starts where it does.
    EXPECT_EQ(spans[2].startMs, 7000);
    EXPECT_EQ(spans[2].lengthMs, 0);
    EXPECT_EQ(spans[3].startMs, 7000);
    EXPECT_EQ(spans[3].lengthMs, 2000);
}

TEST(TimelineLayout, CuesAndPlayHeadInFullAndCompactMode)
{
    SnapshotCuelist list;
    list.cues.push_back(cue("1", "One", {timing(0, 1000, 0, 0, true)}, 0));
    list.cues.push_back(cue("2", "Two", {timing(0, 4000, 2000, 1000, true)}, 0));
    const auto spans = TimelineLayout::cueSpans(list);
    const auto offsets = TimelineLayout::cueOffsets(spans, 50.0);
    ASSERT_EQ(offsets.size(), 3u);
    const int laneX = 5;

    // Full mode, zoom 50, no scroll: the 4 s cue after a 1 s one starts 50 px in and
    // its fade-in reaches the top 1 + 200 px later.
    const int x = TimelineLayout::cueX(offsets[1], laneX, 0.0f, 0, 50.0, false);
    EXPECT_EQ(x, laneX + 50);
    EXPECT_EQ(x + 1 + (int)(spans[1].minFadeIn * 50.0), laneX + 51 + 200);
    // Scrolled by 30 px with the clock at 2.5 s.
    EXPECT_EQ(TimelineLayout::cueX(offsets[1], laneX, 30.0f, 2500, 50.0, false), laneX + 20);
    EXPECT_EQ(TimelineLayout::playHeadX(laneX, 30.0f, 2500, 50.0, false), laneX + 125 - 30);

    // Compact mode with the play head at 10 s: the first cue lies 300 px left of the
    // lane (clipped), the play head stays 200 px in.
    EXPECT_EQ(TimelineLayout::cueX(offsets[0], laneX, 0.0f, 10000, 50.0, true), laneX - 300);
    EXPECT_EQ(TimelineLayout::playHeadX(laneX, 0.0f, 10000, 50.0, true), laneX + 200);

    // Content: 1 + 6 s at 50 px/s, plus the last cue's shortest fade-out; here the
    // untimed categories are the shortest (0 + 0 + 10 ms).
    EXPECT_NEAR(TimelineLayout::contentWidth(spans, 50.0), 350.0 + 0.5, 1e-4);
    EXPECT_EQ(TimelineLayout::contentWidth({}, 50.0), 0.0);
}

TEST(TimelineLayout, LanesLeaveRoomForScrollBarAndAudio)
{
    struct Case
    {
        bool compact, audio;
        juce::Rectangle<int> cue, audioLane, bar;
    };
    const Case cases[] = {
        {false, false, {5, 5, 790, 264}, {5, 268, 790, 50}, {10, 274, 780, 16}},
        {false, true, {5, 5, 790, 214}, {5, 218, 790, 50}, {10, 274, 780, 16}},
        {true, false, {5, 5, 790, 290}, {5, 294, 790, 50}, {}},
        {true, true, {5, 5, 790, 240}, {5, 244, 790, 50}, {}},
    };
    for (const auto& c : cases)
    {
        const auto l = TimelineLayout::lanes(800, 300, c.compact, c.audio);
        EXPECT_EQ(l.cueLane, c.cue) << c.compact << c.audio;
        EXPECT_EQ(l.audioLane, c.audioLane) << c.compact << c.audio;
        EXPECT_EQ(l.scrollBar, c.bar) << c.compact << c.audio;
    }
}

TEST(TimelineLayout, APressOnTheBoundaryBelongsToTheEarlierCue)
{
    const auto spans = TimelineLayout::cueSpans(threeCues());
    struct Case
    {
        int timeMs, row;
    };
    const Case cases[] = {{0, 0}, {1000, 0}, {1001, 1}, {7000, 1}, {7001, 3}, {9000, 3}, {9001, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(TimelineLayout::cueAtTime(spans, c.timeMs), c.row) << c.timeMs;
    EXPECT_EQ(TimelineLayout::timeAtX(125, 50.0), 2500);
    EXPECT_EQ(TimelineLayout::timeAtX(125, 0.0), 0);
    EXPECT_EQ(TimelineLayout::timeAtX(125, -5.0), 0);
}

TEST(TimelineLayout, WheelAndZoomBoxesChangeTheZoomButNeverToZeroOrBelow)
{
    struct Wheel
    {
        float delta;
        double zoom;
    };
    const Wheel wheels[] = {{0.0f, 50.0}, {10.0f, 75.0}, {-10.0f, 25.0}, {-20.0f, 50.0}, {-40.0f, 50.0}};
    for (const auto& w : wheels)
        EXPECT_NEAR(TimelineLayout::wheelZoom(50.0, w.delta), w.zoom, 1e-9) << w.delta;
    // No upper or lower bound short of zero.
    EXPECT_NEAR(TimelineLayout::wheelZoom(1e6, 20.0f), 2e6, 1e-3);
    EXPECT_NEAR(TimelineLayout::wheelZoom(1e-6, -19.0f), 5e-8, 1e-12);

    // "-" box at x 700, "+" at 729, both at y 10: only presses strictly inside count.
    struct Press
    {
        int x, y;
        double zoom;
    };
    const Press presses[] = {{710, 20, 40.0}, {701, 11, 40.0}, {700, 20, 50.0}, {724, 20, 50.0},
                             {710, 34, 50.0}, {740, 20, 60.0}, {729, 20, 50.0}, {752, 33, 60.0}};
    for (const auto& p : presses)
        EXPECT_NEAR(TimelineLayout::zoomBoxPress(50.0, p.x, p.y, 700, 729, 10), p.zoom, 1e-5)
            << p.x << "," << p.y;
}

TEST(TimelineLayout, HandleSquaresSitOnTheRampsInContentCoordinates)
{
    // 2 s in, 1 s hold, 3 s out at 50 px/s: 100, 50 and 150 px; the cue is drawn at
    // x 105 with 20 px of scroll, in a lane from y 5 and 200 px high.
    const auto h = TimelineLayout::handles(timing(0, 2000, 1000, 3000, true), 105, 5, 200, 20.0f, 50.0);
    EXPECT_EQ(h.fadeIn, juce::Rectangle<int>(219, 1, 12, 12));
    EXPECT_EQ(h.hold, juce::Rectangle<int>(269, 1, 12, 12));
    EXPECT_EQ(h.fadeOut, juce::Rectangle<int>(419, 197, 12, 12));
    EXPECT_FLOAT_EQ(h.fadeInS, 2.0f);
    EXPECT_FLOAT_EQ(h.holdS, 1.0f);
    EXPECT_FLOAT_EQ(h.fadeOutS, 3.0f);
    // "No fade" draws no ramp: the fade-out handle sits at the hold's end.
    const auto none = TimelineLayout::handles(timing(1, 2000, 1000, -1000, true), 105, 5, 200, 20.0f, 50.0);
    EXPECT_EQ(none.fadeOut, juce::Rectangle<int>(269, 197, 12, 12));
    EXPECT_FLOAT_EQ(none.fadeOutS, 0.0f);
}

TEST(TimelineLayout, ClockAndStateTexts)
{
    EXPECT_EQ(TimelineLayout::clockText(0), "0:00:00");
    EXPECT_EQ(TimelineLayout::clockText(127000), "0:02:07");
    EXPECT_EQ(TimelineLayout::clockText(127999), "0:02:07");
    EXPECT_EQ(TimelineLayout::clockText(3723000), "1:02:03");
    EXPECT_EQ(TimelineLayout::clockText(36000000), "10:00:00");
    const std::pair<int, const char*> states[] = {{0, "<idle>"},
                                                  {1, "<running>"},
                                                  {3, "<paused>"},
                                                  {4, "<waiting for trigger>"},
                                                  {5, "<fading out last cue>"},
                                                  {6, "<fading out>"},
                                                  {2, "<unknown state>"},
                                                  {8, "<unknown state>"}};
    for (auto [state, text] : states)
        EXPECT_EQ(TimelineLayout::stateText(state), text) << state;
    // A wait with no trigger to come waits for Go; other states are what they are.
    EXPECT_EQ(TimelineLayout::stateText(4, true), "<waiting for Go>");
    EXPECT_EQ(TimelineLayout::stateText(3, true), "<paused>");
}

TEST(TimelineLayout, AudioBoxesStretchWithTheMasterSpeed)
{
    // A 2-minute file at 50 px/s: 6000 px at 100 %, twice that at 200 %.
    EXPECT_EQ(TimelineLayout::audioBoxWidth(120000, 50.0, 10000), 6000);
    EXPECT_EQ(TimelineLayout::audioBoxWidth(120000, 50.0, 20000), 12000);
    EXPECT_EQ(TimelineLayout::audioBoxWidth(120000, 50.0, 2500), 1500);
    // A file dropped at 10 s starts 500 px into the lane (plus the 2 px margin).
    EXPECT_EQ(TimelineLayout::audioBoxX(10000, 5, 0.0f, 0, 50.0, false), 507);
    EXPECT_EQ(TimelineLayout::audioBoxX(10000, 5, 100.0f, 0, 50.0, false), 407);
    EXPECT_EQ(TimelineLayout::audioBoxX(10000, 5, 0.0f, 4000, 50.0, true), 507 - 200 + 200);
}

// The file's position follows the cuelist's clock divided by the master speed; at
// speeds below 100 % an integer ratio of the speed would be zero.
TEST(TimelineLayout, TransportPositionAtSeveralSpeeds)
{
    struct Case
    {
        double timeMs;
        int speed, startMs;
        double seconds;
    };
    const Case cases[] = {
        {30000, 10000, 5000, 25.0}, // 100 %
        {30000, 20000, 5000, 10.0}, // 200 %: 15 s of real time, 10 s into the file
        {10000, 5000, 5000, 15.0},  // 50 %
        {1000, 2500, 0, 4.0},       // 25 %
        {9999, 9999, 0, 10.0},      // 99.99 %
        {7500, 7500, 0, 10.0},      // 75 %
        {40000, 40000, 0, 10.0},    // 400 %
        {1000, 10000, 5000, 0.0},   // before the event's start
    };
    for (const auto& c : cases)
        EXPECT_NEAR(TimelineLayout::transportSeconds(c.timeMs, c.speed, c.startMs), c.seconds, 1e-9)
            << c.timeMs << " at " << c.speed;
}

TEST(TimelineLayout, ADraggedAudioEventStaysBetweenItsNeighbours)
{
    struct Case
    {
        int wanted;
        std::optional<int> previousEnd, nextStart;
        int start;
    };
    const int length = 3000;
    const Case cases[] = {
        {4000, 5000, 20000, 5001},                   // 1 ms after the previous one
        {12000, 5000, 20000, 12000},                 // free
        {18000, 5000, 20000, 16999},                 // ends 1 ms before the next
        {-50, std::nullopt, 20000, 0},               // the first stops at 0
        {1999999000, 5000, std::nullopt, 1999997000} // the last one's limit
    };
    for (const auto& c : cases)
        EXPECT_EQ(TimelineLayout::draggedAudioStart(c.wanted, length, c.previousEnd, c.nextStart), c.start)
            << c.wanted;
}

TEST(TimelineLayout, TheDropMarkerFindsAGapThatHoldsTheFile)
{
    struct Case
    {
        std::vector<std::pair<int, int>> boxes;
        int mx, width, x;
    };
    const std::vector<std::pair<int, int>> one{{100, 50}}, two{{100, 50}, {300, 50}};
    const Case cases[] = {
        {{}, 400, 30, 2},     // empty lane: at the start
        {one, 40, 30, 40},    // fits before the box where the mouse is
        {one, 90, 30, 68},    // would overlap the box: moved left of it
        {one, 200, 30, 152},  // right of the last box's middle: after it
        {two, 200, 100, 200}, // in the gap between the boxes
        {two, 240, 100, 198}, // pushed left against the next box
        {two, 130, 100, 152}, // pulled right of the previous box
        {two, 90, 160, 352},  // no gap holds it: after the last box
    };
    for (const auto& c : cases)
        EXPECT_EQ(TimelineLayout::dropX(c.boxes, c.mx, c.width), c.x) << c.mx << " w " << c.width;
}
