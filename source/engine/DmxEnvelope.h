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
    inline int32_t presentValue() const;

    // Whether the elapsed time has reached the end of the fade-out.
    bool isOver() const { return elapsedMs() >= (int64_t)fadeInMs + holdMs + fadeOutMs; }

    // Fades from where it stands back to its start over its own fade-out; an
    // envelope already fading out is left alone.
    void retarget();
};

namespace envelope_detail
{
// a / b truncated toward zero. Below 2^52 the division runs in double precision,
// which gives the exact truncated quotient there and is several times faster than
// a 64-bit integer division on the frame path.
inline int64_t quotient(int64_t a, int64_t b)
{
    constexpr int64_t exactLimit = int64_t{1} << 52;
    if (a > -exactLimit && a < exactLimit && b > -exactLimit && b < exactLimit)
        return (int64_t)((double)a / (double)b);
    return a / b;
}
} // namespace envelope_detail

inline int32_t DmxEnvelope::presentValue() const
{
    const int64_t t = elapsedMs();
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
