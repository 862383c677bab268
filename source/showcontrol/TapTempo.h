#pragma once

#include <cstdint>
#include <optional>

// Tap tempo of the master controls. A tap more than 2 s after the previous one starts
// learning; each tap within 2 s adds its interval to a running average of beats per
// minute and gives a new speed (10000 = 120 bpm). Learning ends 2.0 to 2.1 s after the
// last tap, counted in 100 ms ticks.
class TapTempo
{
public:
    explicit TapTempo(uint32_t nowMs) : lastTapMs(nowMs) {}

    struct TapResult
    {
        bool startLearning = false;
        std::optional<double> speed; // the new speed slider value
    };
    TapResult tap(uint32_t nowMs);

    // One 100 ms tick; true when learning ends with it.
    bool tick(bool learning);

    double getAverageBpm() const { return average; }
    double getTapCount() const { return count; }

private:
    uint32_t lastTapMs;
    uint32_t sinceLastTapMs = 0;
    double average = 0.0;
    double count = 0.0;
};
