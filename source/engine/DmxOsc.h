#pragma once

#include "engine/WaveTables.h"

#include <cstddef>
#include <cstdint>

// One oscillator of a layer: swings a channel (or a coarse/fine pair) around its
// static value. 2 000 000 positions make one period; table entry = position / 1000.
struct DmxOsc
{
    static constexpr int32_t positionsPerPeriod = 2000000;

    explicit DmxOsc(int32_t waveformCode = oscSine) { setWaveform(waveformCode); }

    const WaveTable* table = nullptr;
    int32_t fineChannel = -1;
    int32_t waveform = oscSine;
    int32_t step = 0;
    int32_t rate = 1000;
    uint16_t pulseWidth = 5000;
    int32_t oscPhase = 0;
    int32_t layerPhaseShift = 0;
    int32_t position = 0;
    int32_t threshold = 1000;
    int32_t amplitude = 100;

    void setWaveform(int32_t code);

    // Limits a width (0 -> 1, above 10000 -> 9999) and, when it changes, the
    // square wave's threshold with it.
    void setPulseWidth(unsigned width);

    // Moves the position by the phase difference (0xffff = one period), wrapping once.
    void shiftPosition(int32_t phaseDelta);

    // Advances one frame and returns the signed 16-bit swing of this frame.
    inline int16_t advance();

    // trunc(d * 2000 / 0xffff) * 1000 positions.
    static int32_t phaseShift(int32_t d);

    // Positions per frame for a period of rateMs at the given frame rate and
    // master speed (10000 = 100 %).
    static int32_t stepFor(int32_t rateMs, double framesPerSecond, int32_t masterSpeed);

    // The same with the layer's speed factor applied on top.
    static int32_t stepFor(int32_t rateMs, double framesPerSecond, int32_t masterSpeed, float layerSpeed);
};

inline int16_t DmxOsc::advance()
{
    int64_t p = (int64_t)position + step;
    if (p > positionsPerPeriod - 1 || p < 0)
    {
        // A negative layer speed runs the wave backwards; never index before the table.
        p %= positionsPerPeriod;
        if (p < 0)
            p += positionsPerPeriod;
    }
    position = (int32_t)p;

    if (amplitude == 0)
        return 0;
    const int32_t i = position / 1000;
    int32_t sample;
    if (waveform == oscSquare)
        sample = i < threshold ? 32767 : -32767;
    else
        sample = (*table)[(std::size_t)i];
    return (int16_t)(amplitude * sample / 1000);
}
