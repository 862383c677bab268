/*
 * Computes the 2000-entry waveform tables as 16-bit samples between -32767 and 32767 and hands out
 * references to them by waveform code. The first call to get builds them; later calls, also those
 * through forWaveform, share that one set.
 */
#include "engine/WaveTables.h"

#include <cmath>

namespace
{
WaveTables build()
{
    WaveTables t;
    for (int i = 0; i < 2000; ++i)
    {
        // The angle in single precision, the sine and product in double; the
        // divisor 1999 puts the last entry on the full turn.
        const float angle = (float)i * 6.2831855f / 1999.0f;
        t.sine[(size_t)i] = (int16_t)(std::sin((double)angle) * 32767.0);
        t.square[(size_t)i] = (int16_t)(i < 1000 ? 32767 : -32767);
        // Multiplying before dividing matters in integers, as i / 500 alone would be 0 here: entry
        // 250 is 32767 * 250 / 500 = 16383. The peak is at 500, the trough at 1500.
        if (i < 500)
            t.triangle[(size_t)i] = (int16_t)(32767 * i / 500);
        else if (i < 1500)
            t.triangle[(size_t)i] = (int16_t)(32767 * (1000 - i) / 500);
        else
            t.triangle[(size_t)i] = (int16_t)(32767 * (i - 2000) / 500);
        // Rises to 32734 at entry 999, jumps to -32767 at 1000 and climbs to -32 at 1999. The saw
        // down negates this entry, so it has to be written first.
        t.sawUp[(size_t)i] = (int16_t)(i < 1000 ? 32767 * i / 1000 : 32767 * (i - 2000) / 1000);
        t.sawDown[(size_t)i] = (int16_t)-t.sawUp[(size_t)i];
    }
    return t;
}
} // namespace

const WaveTables& WaveTables::get()
{
    // A local static is built once even when threads arrive together, and the references handed
    // out last until the program exits.
    static const WaveTables tables = build();
    return tables;
}

const WaveTable& WaveTables::forWaveform(int32_t waveform)
{
    const auto& t = get();
    switch (waveform)
    {
    case oscSine:
        return t.sine;
    case oscSquare:
        return t.square;
    case oscTriangle:
        return t.triangle;
    case oscSawUp:
        return t.sawUp;
    default:
        return t.sawDown;
    }
}
