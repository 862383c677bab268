#pragma once

#include "engine/EngineObservable.h"
#include "engine/PlaybackRecords.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <optional>
#include <utility>
#include <vector>

// One cue on the time axis, with the figures its drawing needs, computed once when
// a cuelist is loaded. Times in seconds unless named Ms.
struct TimelineCueSpan
{
    juce::String caption; // "3.5: Blackout"
    int cueId = 0;
    bool hasTrigger = false;
    float minFadeIn = 999999.0f; // smallest fade-in of the timed categories
    float maxInHold = 0.0f;      // largest fade-in + hold of the timed categories
    float longestOut = 0.0f;     // fade-out of the timed category that lasts longest
    float shortestOut = 0.0f;    // fade-out of the category that lasts shortest; -1: no fade
    int startMs = 0;             // where the previous cues' fade-in + hold end
    int lengthMs = 0;            // maxInHold in ms
    bool noFade() const { return shortestOut == -1.0f; }
};

// The drawing areas of a timeline of the given size.
struct TimelineLanes
{
    juce::Rectangle<int> cueLane;
    juce::Rectangle<int> audioLane;
    juce::Rectangle<int> scrollBar; // empty in compact mode
};

// The three handles of the selected cue: hit squares in content coordinates (screen x
// plus scroll) and the values under them in seconds.
struct TimelineHandles
{
    juce::Rectangle<int> fadeIn, hold, fadeOut;
    float fadeInS = 0.0f, holdS = 0.0f, fadeOutS = 0.0f;
};

// The arithmetic of the timeline view: where cues, audio events and the play head lie
// at a zoom (pixels per second) and scroll offset, what a press hits, and how the
// zoom changes. The view only draws what these give.
class TimelineLayout
{
public:
    static constexpr double defaultZoom = 50.0;
    // Compact lanes keep the play head this far right of the lane's left edge.
    static constexpr int compactPlayHeadOffset = 200;

    // One span per cue of the rendered cuelist, in cuelist order.
    static std::vector<TimelineCueSpan> cueSpans(const SnapshotCuelist& cuelist);

    static TimelineLanes lanes(int width, int height, bool compact, bool showAudioLane);

    // The accumulated left offsets in pixels of each cue (one more than there are
    // cues: the last entry is where the last cue's fade-in + hold end).
    static std::vector<float> cueOffsets(const std::vector<TimelineCueSpan>& spans, double zoom);
    static int cueX(float offset, int laneX, float scroll, int playMs, double zoom, bool compact);
    static int playHeadX(int laneX, float scroll, int playMs, double zoom, bool compact);
    // Width of the scrollable content: the cues plus the last one's shortest fade-out.
    static double contentWidth(const std::vector<TimelineCueSpan>& spans, double zoom);

    // The cue whose span holds the time (boundaries belong to the earlier cue), -1 none.
    static int cueAtTime(const std::vector<TimelineCueSpan>& spans, int timeMs);
    // The time under a content x; 0 when the zoom is not positive.
    static int timeAtX(int contentX, double zoom);

    // Zoom after a wheel step; a step that would leave no positive zoom is ignored.
    static double wheelZoom(double zoom, float deltaY);
    // Zoom after a press at (x, y) on the "-" box at minusX or the "+" box at plusX
    // (both at boxY, 24 x 24; the press must lie strictly inside); unchanged elsewhere.
    static double zoomBoxPress(double zoom, int x, int y, int minusX, int plusX, int boxY);

    // Handles of a cue drawn at x (screen), y, h with this timing entry.
    static TimelineHandles handles(const SnapshotCueTiming& timing, int x, int y, int h, float scroll,
                                   double zoom);

    // The cue a layer stands at: after a jump the cue it was moved to (loaded at the
    // next frame it runs), otherwise the cue playing.
    static int cueAtPosition(int currentCue, int nextCue, int64_t cueCountdownUs)
    {
        return cueCountdownUs == 0 ? nextCue : currentCue;
    }

    // "h:mm:ss" of a clock in ms.
    static juce::String clockText(int64_t ms);
    // The untranslated state text shown in the title; a wait tells whether it waits
    // for a cue's trigger or, with none to come, for Go.
    static juce::String stateText(int state, bool waitsForGo = false);

    // Audio events. Box x of an event starting at startMs (before the no-overlap rule).
    static int audioBoxX(int startMs, int laneX, float scroll, int playMs, double zoom, bool compact);
    // Box width: the file plays at real speed while the cuelist's clock runs at the
    // master speed (10000 = 100 %).
    static int audioBoxWidth(int lengthMs, double zoom, int masterSpeed);
    // Start of a dragged event, kept between its neighbours: after previous end + 1 ms
    // (0 without one), its end at most 1 ms before the next start.
    static int draggedAudioStart(int wantedMs, int lengthMs, std::optional<int> previousEndMs,
                                 std::optional<int> nextStartMs);
    // x of the drop marker for a file W px wide at mouse x mx, given the boxes
    // (x, width) of the events as drawn: the gap under the mouse when the file fits
    // there, else the first gap right of the mouse that holds it, else after the last box.
    static int dropX(const std::vector<std::pair<int, int>>& boxes, int mx, int width);
    // Where in its file an event starting at startMs is at cuelist time timeMs, in
    // seconds, never below 0. Floating point: speeds under 100 % must not truncate.
    static double transportSeconds(double timeMs, int masterSpeed, int startMs);
};
