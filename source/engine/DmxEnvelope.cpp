/*
 * Turns a running fade-in or hold into a fade-out from the value reached.
 */
#include "engine/DmxEnvelope.h"

void DmxEnvelope::retarget()
{
    if (elapsedMs() > (int64_t)fadeInMs + holdMs)
        return;
    targetValue = presentValue();
    const int64_t endOfHoldMs = (int64_t)fadeInMs + holdMs;
    elapsedUs = endOfHoldMs > 0 ? (uint64_t)(endOfHoldMs * 1000) : 0;
}
