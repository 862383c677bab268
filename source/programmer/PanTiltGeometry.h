#pragma once

#include <juce_graphics/juce_graphics.h>

// The arithmetic of the position pad and its sliders: pad pixels to pan and tilt
// values, the shift-key fine drag, the marker, and the coarse/fine split of a
// 16-bit position over two 8-bit sliders.
namespace PanTiltGeometry
{
constexpr int max8bit = 255;
constexpr int max16bit = 65535;
// The right and bottom strips of the pad that all read as the maximum.
constexpr int rightStrip = 15;
constexpr int bottomStrip = 20;
// Pixels of a shift drag per step.
constexpr int fineDragPixels = 5;
constexpr int markerSize = 12;

inline int maximumFor(bool sixteenBit)
{
    return sixteenBit ? max16bit : max8bit;
}

// The position a click or plain drag at a pad pixel sets, clamped to 0..maximum. A
// pad no larger than its strips counts every pixel right of (below) its first as the
// maximum.
juce::Point<int> positionAt(juce::Point<int> mouse, int padWidth, int padHeight, int maximum);

// A shift drag: one step per five pixels moved since the mouse went down, added to
// the position held then, clamped to 0..maximum.
juce::Point<int> fineDragPosition(juce::Point<int> mouse, juce::Point<int> mouseDown,
                                  juce::Point<int> positionAtDown, int maximum);

// Top-left corner of the 12-pixel marker square.
juce::Point<int> markerOrigin(juce::Point<int> position, int padWidth, int padHeight, int maximum);

inline int coarseOf(int value16)
{
    return value16 / 256;
}
inline int fineOf(int value16)
{
    return value16 % 256;
}
// A 16-bit value with its coarse byte (or its fine byte) replaced by a slider's value.
inline int withCoarse(int value16, int coarse)
{
    return value16 % 256 + coarse * 256;
}
inline int withFine(int value16, int fine)
{
    return fine + (value16 - value16 % 256);
}
} // namespace PanTiltGeometry
