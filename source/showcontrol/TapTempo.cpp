/*
 * Times each tap against the one before it, averages the tempos of the intervals with equal
 * weight, and counts ticks since the last tap to end learning.
 */
#include "showcontrol/TapTempo.h"

TapTempo::TapResult TapTempo::tap(uint32_t nowMs)
{
    sinceLastTapMs = 0;
    const uint32_t d = nowMs - lastTapMs; // wraps like the millisecond counter
    lastTapMs = nowMs;
    TapResult result;
    if (d > 2000)
    {
        result.startLearning = true;
        count = 0.0;
        return result;
    }
    if (d == 0)
        return result; // two taps in the same millisecond carry no tempo
    const float bpm = 1000.0f / (float)d * 60.0f;
    if (count == 0.0)
    {
        average = bpm;
        count = 1.0;
    }
    else
    {
        // With an average of 120 and a count of 1, a 400 ms interval (150 bpm) gives 135 bpm, so
        // speed 11250.
        average = (average * count + bpm) / (count + 1.0);
        count += 1.0;
    }
    result.speed = average * 10000.0 / 120.0;
    return result;
}

bool TapTempo::tick(bool learning)
{
    sinceLastTapMs += 100;
    if (sinceLastTapMs > 2000 && learning)
    {
        count = 0.0;
        return true;
    }
    return false;
}
