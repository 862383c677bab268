#pragma once

#include <juce_graphics/juce_graphics.h>

// One colour blended over pixels through an 8-bit coverage mask, the way the stage
// plan draws its kept beam, body and dot masks. Level m of the mask lays the
// premultiplied colour scaled by m/256 over what is there, level 255 the whole
// colour: as JUCE's renderer blends a path's edge and inner pixels.
class MaskBlend
{
public:
    explicit MaskBlend(juce::Colour colour);

    // Blends `count` pixels from `dest` on, laid out as juce::PixelRGB (3 bytes a
    // pixel) or juce::PixelARGB (4), with the levels `mask` points to (one byte a pixel).
    void row(juce::uint8* dest, int bytesPerPixel, const juce::uint8* mask, int count) const;

    // The same for one pixel, byte by byte: the reference the fast rows match.
    void pixel(juce::uint8* dest, int bytesPerPixel, int level) const;

    // Rows take vector steps of up to this many pixels (32, 16, or 1 for none)
    // where the processor has them; tests narrow it to check each kind.
    static int stepLimit;

private:
    // Whole steps of `step` pixels from the start of a row; returns the pixels done.
    int steps(juce::uint8* dest, int bytesPerPixel, const juce::uint8* mask, int count, int step) const;

    // The colour per byte of 32 pixels in either layout; the alpha on its own.
    juce::uint8 rgbColours[96], argbColours[128];
    int alpha = 0;
};
