#pragma once

#include <chrono>
#include <optional>

// One console line for a flood of like events, however fast they come: the first
// event of a flood says it, and the flood lasts while each next event comes within
// `quiet` of the one before.
class FloodLine
{
public:
    using Clock = std::chrono::steady_clock;

    explicit FloodLine(Clock::duration quiet);

    // Notes an event at `at`; true when it starts a flood: its line is to be said.
    bool startsFlood(Clock::time_point at = Clock::now());
    // What the flood was about is over: the next event starts a new one.
    void end();

private:
    Clock::duration quiet;
    std::optional<Clock::time_point> last;
};
