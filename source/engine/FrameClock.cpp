#include "engine/FrameClock.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace
{
using Clock = std::chrono::steady_clock;

// The last stretch before a deadline is spun, to land on it past the sleep's timer
// slack. Short, so that a real-time engine thread never holds its core for long.
constexpr int64_t spinUs = 50;
constexpr int64_t wakeSliceUs = 50000; // how often a long sleep looks at shouldStop

Clock::time_point toTimePoint(int64_t us)
{
    return Clock::time_point(std::chrono::duration_cast<Clock::duration>(std::chrono::microseconds(us)));
}
} // namespace

int64_t SteadyFrameClock::nowUs()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count();
}

void SteadyFrameClock::sleepUntil(int64_t deadlineUs, const std::function<bool()>& shouldStop)
{
    for (;;)
    {
        if (shouldStop && shouldStop())
            return;
        const int64_t now = nowUs();
        if (now >= deadlineUs - spinUs)
            break;
        std::this_thread::sleep_until(toTimePoint(std::min(deadlineUs - spinUs, now + wakeSliceUs)));
    }
    // No yield here: on a busy machine it hands the core to another thread until the
    // next scheduler tick, milliseconds past the deadline.
    while (nowUs() < deadlineUs)
    {
    }
}

int64_t FrameTimer::periodForRate(double framesPerSecond)
{
    const double millihertz = std::floor(framesPerSecond * 1000.0);
    if (!(millihertz >= 1.0))
        return 1000000000;
    return (int64_t)(1.0e9 / millihertz);
}
