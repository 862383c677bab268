/*
 * Sets an oscillator's wave and works out how far it moves per frame. A step comes from the period
 * and frame rate, is scaled by master speed and optionally layer speed, then is reduced to fit 32
 * bits; advance() adds the step field to position on each call.
 */
#include "engine/DmxOsc.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace
{
// Tiny rates at high master speed overflow 32 bits; whole periods move nothing,
// so such a step keeps only its remainder.
int32_t reduceStep(int64_t step)
{
    if (step > INT32_MAX || step < INT32_MIN)
        step %= DmxOsc::positionsPerPeriod;
    return (int32_t)step;
}

int64_t baseStep(int32_t rateMs, double framesPerSecond)
{
    // 1000 ms at 40 frames per second gives 2.0e9 / 40000 = 50000, so 40 frames cover one period.
    const double denominator = (double)rateMs * framesPerSecond;
    // Negated so that NaN yields 0 too, as zero and negative products do.
    if (!(denominator > 0.0))
        return 0;
    return (int64_t)std::trunc(2.0e9 / denominator);
}
} // namespace

void DmxOsc::setWaveform(int32_t code)
{
    waveform = code;
    table = &WaveTables::forWaveform(code);
}

void DmxOsc::setPulseWidth(unsigned width)
{
    if (width == 0)
        width = 1;
    else if (width > 10000)
        width = 9999;
    if (width != pulseWidth)
    {
        pulseWidth = (uint16_t)width;
        threshold = (int32_t)width / 5;
    }
}

int32_t DmxOsc::phaseShift(int32_t d)
{
    return (d * 2000 / 0xffff) * 1000;
}

void DmxOsc::shiftPosition(int32_t phaseDelta)
{
    // One wrap is enough while position is in range and the delta within plus or minus 0xffff.
    int32_t p = position + phaseShift(phaseDelta);
    if (p > positionsPerPeriod - 1)
        p -= positionsPerPeriod;
    else if (p < 0)
        p += positionsPerPeriod;
    position = p;
}

int32_t DmxOsc::stepFor(int32_t rateMs, double framesPerSecond, int32_t masterSpeed)
{
    return reduceStep((int64_t)masterSpeed * baseStep(rateMs, framesPerSecond) / 10000);
}

int32_t DmxOsc::stepFor(int32_t rateMs, double framesPerSecond, int32_t masterSpeed, float layerSpeed)
{
    const int64_t atMasterSpeed = (int64_t)masterSpeed * baseStep(rateMs, framesPerSecond) / 10000;
    float factor = std::trunc(layerSpeed * 10000.0f);
    if (!std::isfinite(factor))
        return reduceStep(atMasterSpeed);
    factor = std::clamp(factor, -1.0e9f, 1.0e9f);
    // Floor rounds a backward step away from zero: -2.5 becomes -3.
    const int64_t scaled = (int64_t)std::floor((double)atMasterSpeed * (double)(int64_t)factor / 10000.0);
    return reduceStep(scaled);
}
