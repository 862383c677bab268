#pragma once

#include <cstdint>
#include <functional>

// The frame loop's clock: the program uses the steady clock, tests inject their own
// so the timing arithmetic is checked without wall-clock waits.
class FrameClock
{
public:
    virtual ~FrameClock() = default;

    virtual int64_t nowUs() = 0;

    // Returns at deadlineUs on this clock, or earlier once shouldStop() is true.
    virtual void sleepUntil(int64_t deadlineUs, const std::function<bool()>& shouldStop) = 0;
};

// std::chrono::steady_clock: sleep_until just short of the absolute deadline, then
// a spin of a few tens of microseconds that never gives the core away; a long sleep
// wakes every 50 ms to see whether the engine is being stopped.
class SteadyFrameClock : public FrameClock
{
public:
    int64_t nowUs() override;
    void sleepUntil(int64_t deadlineUs, const std::function<bool()>& shouldStop) override;
};

// Frame deadlines, absolute from the last re-base so that the timing never drifts:
// deadline n = start + n * period.
class FrameTimer
{
public:
    // 10^9 / floor(fps * 1000) microseconds, truncated.
    static int64_t periodForRate(double framesPerSecond);

    void rebase(int64_t nowUs, double framesPerSecond)
    {
        start = nowUs;
        period = periodForRate(framesPerSecond);
        frame = 0;
    }

    int64_t nextDeadline()
    {
        ++frame;
        return start + frame * period;
    }

    int64_t startUs() const { return start; }
    int64_t periodUs() const { return period; }
    int64_t frameNumber() const { return frame; }

private:
    int64_t start = 0;
    int64_t period = 41666;
    int64_t frame = 0;
};
