/*
 * Keeps only the latest event's time, so unreported events prolong a flood too: with `quiet` at 1
 * s, events at 0, 0.9 and 1.8 s report once.
 */
#include "base/FloodLine.h"

FloodLine::FloodLine(Clock::duration q) : quiet(q) {}

bool FloodLine::startsFlood(Clock::time_point at)
{
    const bool starts = !last || at - *last >= quiet;
    last = at;
    return starts;
}

void FloodLine::end()
{
    last.reset();
}
