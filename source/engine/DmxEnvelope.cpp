#include "engine/DmxEnvelope.h"

int32_t DmxEnvelope::presentValue() const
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

void DmxEnvelope::retarget()
{
    if (elapsedMs() > (int64_t)fadeInMs + holdMs)
        return;
    targetValue = presentValue();
    const int64_t endOfHoldMs = (int64_t)fadeInMs + holdMs;
    elapsedUs = endOfHoldMs > 0 ? (uint64_t)(endOfHoldMs * 1000) : 0;
}
