#pragma once

#include <array>
#include <cstdint>

// Oscillator waveforms; any code above 3 plays saw down.
enum DmxOscWaveForm : int32_t
{
    oscSine = 0,
    oscSquare = 1,
    oscTriangle = 2,
    oscSawUp = 3,
    oscSawDown = 4
};

using WaveTable = std::array<int16_t, 2000>;

// One period of each waveform, computed once on first use (the engine's
// constructor makes that first use).
struct WaveTables
{
    WaveTable sine, square, triangle, sawUp, sawDown;

    static const WaveTables& get();
    static const WaveTable& forWaveform(int32_t waveform);
};
