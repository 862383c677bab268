/*
 * Turns cue timings into spans on a time axis, and times into pixels and back. cueSpans() comes
 * first: its spans feed the offsets, the content width and the search by time. Nothing is kept
 * between calls, so callers must pass the same zoom, scroll and play time to the functions whose
 * results have to line up. In compact mode the play head stands still and cues and audio boxes
 * move past it; otherwise the play head moves.
 */
#include "cuelists/TimelineLayout.h"

#include <algorithm>
#include <cmath>

std::vector<TimelineCueSpan> TimelineLayout::cueSpans(const SnapshotCuelist& cuelist)
{
    std::vector<TimelineCueSpan> spans;
    float startS = 0.0f;
    for (const auto& cue : cuelist.cues)
    {
        TimelineCueSpan span;
        span.cueId = cue.id;
        span.caption = juce::String::fromUTF8(cue.number.data(), (int)cue.number.size()) + ": " +
                       juce::String::fromUTF8(cue.name.data(), (int)cue.name.size());
        span.hasTrigger = !cue.triggers.empty();

        float longestTotal = 0.0f;
        for (const auto& t : cue.timings)
        {
            if (!t.timed)
                continue;
            const float in = (float)t.inMs / 1000.0f, hold = (float)t.holdMs / 1000.0f,
                        out = (float)t.outMs / 1000.0f;
            span.minFadeIn = std::min(span.minFadeIn, in);
            span.maxInHold = std::max(span.maxInHold, in + hold);
            // The category that ends last gives the fade-out, not the one with the largest
            // fade-out: 1 + 5 + 1 s beats 0 + 2 + 3 s, so longestOut is 1. A negative fade-out
            // leaves the value found before.
            if (in + hold + out > longestTotal)
            {
                longestTotal = in + hold + out;
                if (out >= 0.0f)
                    span.longestOut = out;
            }
        }
        // The shortest category over all entries, timed or not: what lingers after
        // the cue when nothing else does.
        bool first = true;
        float shortestTotal = 0.0f;
        for (const auto& t : cue.timings)
        {
            const float total = (float)(t.inMs + t.holdMs + t.outMs) / 1000.0f;
            // The first entry counts whatever its total, even a negative one; of equal totals the
            // earlier entry stays.
            if (first || total < shortestTotal)
            {
                shortestTotal = total;
                span.shortestOut = (float)t.outMs / 1000.0f;
                first = false;
            }
        }

        span.startMs = (int)(startS * 1000.0f);
        span.lengthMs = (int)(span.maxInHold * 1000.0f);
        // Fade-outs are not added, so they overlap the next cue: cues with 3 s and 2 s of fade-in
        // + hold start at 0 and 3000 ms, and a third at 5000 ms.
        startS += span.maxInHold;
        spans.push_back(span);
    }
    return spans;
}

TimelineLanes TimelineLayout::lanes(int width, int height, bool compact, bool showAudioLane)
{
    TimelineLanes l;
    int reserve = 0;
    if (!compact)
    {
        l.scrollBar = {10, height - 26, width - 20, 16};
        reserve = 26;
    }
    // The cue lane takes what the others leave. At height 200, not compact and with audio, it is
    // 114 px high, the audio lane starts at 118 and the scroll bar at 174.
    l.cueLane = {5, 5, width - 10, height - reserve - (showAudioLane ? 60 : 10)};
    l.audioLane = {5, height - reserve - (showAudioLane ? 56 : 6), width - 10, 50};
    return l;
}

std::vector<float> TimelineLayout::cueOffsets(const std::vector<TimelineCueSpan>& spans, double zoom)
{
    std::vector<float> offsets{0.0f};
    float cum = 0.0f;
    for (const auto& s : spans)
    {
        // The sum stays in floating point and is cut to whole pixels only in cueX(), so rounding
        // errors don't add up from cue to cue.
        cum += (float)(s.maxInHold * zoom);
        offsets.push_back(cum);
    }
    return offsets;
}

int TimelineLayout::cueX(float offset, int laneX, float scroll, int playMs, double zoom, bool compact)
{
    int x = laneX + (int)offset - (int)scroll;
    // At zoom 50 and 4000 ms played, the shift is 200 - 200 = 0: a cue that starts at 4 s has
    // offset 200 and lies right under the play head.
    if (compact)
        x += compactPlayHeadOffset - (int)(playMs * zoom / 1000.0);
    return x;
}

int TimelineLayout::playHeadX(int laneX, float scroll, int playMs, double zoom, bool compact)
{
    if (compact)
        return laneX + compactPlayHeadOffset - (int)scroll;
    return laneX + (int)(playMs * zoom / 1000.0) - (int)scroll;
}

double TimelineLayout::contentWidth(const std::vector<TimelineCueSpan>& spans, double zoom)
{
    if (spans.empty())
        return 0.0;
    const auto offsets = cueOffsets(spans, zoom);
    return std::max(0.0, (double)offsets.back() + zoom * spans.back().shortestOut);
}

int TimelineLayout::cueAtTime(const std::vector<TimelineCueSpan>& spans, int timeMs)
{
    for (size_t i = 0; i < spans.size(); ++i)
        if (spans[i].startMs <= timeMs && timeMs <= spans[i].startMs + spans[i].lengthMs)
            return (int)i;
    return -1;
}

int TimelineLayout::timeAtX(int contentX, double zoom)
{
    // Written as a negation so that a NaN zoom gives 0 as well.
    if (!(zoom > 0.0))
        return 0;
    return (int)(contentX * 1000.0 / zoom);
}

double TimelineLayout::wheelZoom(double zoom, float deltaY)
{
    // A step of 2 makes zoom 50 into 55; steps of -20 and below would give zero or less, and the
    // old zoom stays.
    const double next = zoom * (double)(deltaY / 20.0f + 1.0f);
    return (std::isfinite(next) && next > 0.0) ? next : zoom;
}

double TimelineLayout::zoomBoxPress(double zoom, int x, int y, int minusX, int plusX, int boxY)
{
    const auto inside = [&](int boxX) { return x > boxX && x < boxX + 24 && y > boxY && y < boxY + 24; };
    // The two factors don't cancel out: from 50, "-" gives 40 and "+" then gives 48.
    if (inside(minusX))
        return zoom * (double)0.8f;
    if (inside(plusX))
        return zoom * (double)1.2f;
    return zoom;
}

TimelineHandles TimelineLayout::handles(const SnapshotCueTiming& timing, int x, int y, int h, float scroll,
                                        double zoom)
{
    // With 1 s in, 2 s hold and 1 s out at zoom 50, the squares are centred 50, 150 and 200 px
    // right of the cue's left edge. A negative fade-out counts as 0, in the square's place as in
    // the value.
    const double inPx = timing.inMs * zoom / 1000.0, holdPx = timing.holdMs * zoom / 1000.0,
                 outPx = std::max(0.0, timing.outMs * zoom / 1000.0);
    TimelineHandles r;
    if (zoom > 0.0)
    {
        r.fadeInS = (float)(inPx / zoom);
        r.holdS = (float)(holdPx / zoom);
        r.fadeOutS = (float)(outPx / zoom);
    }
    const int sx = x + (int)scroll;
    r.fadeIn = {sx + (int)(inPx - 6), y - 4, 12, 12};
    r.hold = {sx + (int)(inPx + holdPx - 6), y - 4, 12, 12};
    r.fadeOut = {sx + (int)(inPx + holdPx + outPx - 6), y + h - 8, 12, 12};
    return r;
}

juce::String TimelineLayout::clockText(int64_t ms)
{
    const auto two = [](int64_t v) { return juce::String(v).paddedLeft('0', 2); };
    // 3725000 ms gives "1:02:05"; hours are neither padded nor wrapped at 24.
    return juce::String(ms / 3600000) + ":" + two((ms / 60000) % 60) + ":" + two((ms / 1000) % 60);
}

juce::String TimelineLayout::stateText(int state, bool waitsForGo)
{
    switch (state)
    {
    case cuelistReset:
        return "<idle>";
    case cuelistRunning:
        return "<running>";
    case cuelistPaused:
        return "<paused>";
    case cuelistWaitingForTrigger:
        return waitsForGo ? "<waiting for Go>" : "<waiting for trigger>";
    case cuelistEndReached:
        return "<fading out last cue>";
    case cuelistStopped:
        return "<fading out>";
    default:
        return "<unknown state>";
    }
}

int TimelineLayout::audioBoxX(int startMs, int laneX, float scroll, int playMs, double zoom, bool compact)
{
    int x = (int)(startMs * zoom / 1000.0) + laneX + 2 - (int)scroll;
    if (compact)
        x += compactPlayHeadOffset - (int)(playMs * zoom / 1000.0);
    return x;
}

int TimelineLayout::audioBoxWidth(int lengthMs, double zoom, int masterSpeed)
{
    // 10000 ms at zoom 50 is 500 px at normal speed and 250 px at 5000, because the clock advances
    // only 5 s while the file plays its 10. The product is taken in 64 bits so that it can't
    // overflow.
    return (int)((int64_t)(int)(lengthMs * zoom / 1000.0) * masterSpeed / 10000);
}

int TimelineLayout::draggedAudioStart(int wantedMs, int lengthMs, std::optional<int> previousEndMs,
                                      std::optional<int> nextStartMs)
{
    // Between an end at 1000 and a start at 5000, the limits are 1001 and 4999. An event of 2000
    // ms wanted at 500 goes to 1001, one wanted at 4000 goes to 2999. The gap has to hold the
    // event, as the right limit is applied last.
    const int lo = previousEndMs ? *previousEndMs + 1 : 0;
    const int hi = nextStartMs ? *nextStartMs - 1 : 2000000000;
    const int s = std::max(wantedMs, lo);
    // Added in 64 bits, since a late start plus the length could pass the range of int.
    return (int64_t)s + lengthMs <= hi ? s : hi - lengthMs;
}

double TimelineLayout::transportSeconds(double timeMs, int masterSpeed, int startMs)
{
    // At speed 5000, time 3000 is 6000 ms of real time, so an event with start 2000 is 4 s into
    // its file. A speed of 0 or less counts as normal, which also avoids dividing by zero.
    const double speed = masterSpeed > 0 ? masterSpeed / 10000.0 : 1.0;
    return std::max(0.0, (timeMs / speed - startMs) / 1000.0);
}

int TimelineLayout::dropX(const std::vector<std::pair<int, int>>& boxes, int mx, int width)
{
    if (boxes.empty())
        return 2;
    int drop = mx, candidate = mx;
    bool found = false;
    std::optional<int> firstGapEnd;
    int prevX = 0, prevW = 0;
    for (const auto& [x, w] : boxes)
    {
        const int end = prevX + prevW;
        if (!found && x - end >= width)
        {
            if (!firstGapEnd)
                firstGapEnd = end;
            // The mouse belongs to the gap between the middles of the boxes on either side. For
            // boxes (100, 50) and (300, 50) and a file 80 wide, mouse 200 stays at 200, 130 moves
            // to 152 to clear the left box, and 250 moves to 218 to clear the right one.
            if (prevX + prevW / 2 < candidate && candidate < x + w / 2)
            {
                found = true;
                if (candidate < end)
                    candidate = drop = end + 2;
                else if (candidate + width > x)
                    candidate = drop = x - width - 2;
            }
        }
        prevX = x;
        prevW = w;
    }
    if (!found)
        drop = (firstGapEnd && *firstGapEnd > mx) ? *firstGapEnd : prevX + prevW + 2;
    return drop;
}
