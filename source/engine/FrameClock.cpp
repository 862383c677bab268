#include "engine/FrameClock.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace
{
using Clock = std::chrono::steady_clock;

constexpr int64_t spinUs = 100;        // the last stretch before a deadline is spun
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
    while (nowUs() < deadlineUs)
        std::this_thread::yield();
}

int64_t FrameTimer::periodForRate(double framesPerSecond)
{
    const double millihertz = std::floor(framesPerSecond * 1000.0);
    if (!(millihertz >= 1.0))
        return 1000000000;
    return (int64_t)(1.0e9 / millihertz);
}
