#pragma once

#include <cstdint>

// One channel fade of a layer: from startValue up to targetValue over fadeInMs,
// held for holdMs, back to startValue over fadeOutMs. Values are on a 16-bit
// scale (coarse * 256 + fine).
struct DmxEnvelope
{
    int32_t fadeInMs = 0;
    int32_t holdMs = 0;
    int32_t fadeOutMs = 0;
    int16_t channel = 0;
    int16_t fineChannel = -1;
    int32_t startValue = 0;
    int32_t targetValue = 0;
    uint64_t elapsedUs = 0;
    bool frozen = false;
    bool holdTarget = false;

    int64_t elapsedMs() const { return (int64_t)(elapsedUs / 1000); }

    // The envelope's value at its elapsed time.
    int32_t presentValue() const { return valueAt(elapsedMs()); }
    // Its value at t ms.
    inline int32_t valueAt(int64_t t) const;

    // Whether the elapsed time has reached the end of the fade-out.
    bool isOver() const { return isOverAt(elapsedMs()); }
    bool isOverAt(int64_t t) const { return t >= (int64_t)fadeInMs + holdMs + fadeOutMs; }

    // Where it stands at t ms: its value, except that the last instant of its hold
    // still counts as held (with a fade-out of 0 the value leaves only after it).
    int32_t standingAt(int64_t t) const
    {
        return (t >= fadeInMs && t <= (int64_t)fadeInMs + holdMs) ? targetValue : valueAt(t);
    }

    // Fades from where it stands back to its start over its own fade-out; an
    // envelope already fading out is left alone.
    void retarget();
};

inline int32_t DmxEnvelope::valueAt(int64_t t) const
{
    const int64_t in = fadeInMs, hold = holdMs, out = fadeOutMs;
    const int64_t start = startValue, target = targetValue;

    if (t < in)
        return (int32_t)(start + t * (target - start) / in);
    if (holdTarget)
        return targetValue;
    if (t >= in + hold + out)
        return startValue;
    if (t <= in + hold)
        return targetValue;
    if (out != 0)
        return (int32_t)(target - (target - start) * (t - in - hold) / out);
    return startValue;
}
