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

private:
    // The colour per byte of 16 pixels in either layout, each in 16 bits for the
    // vector steps; the alpha on its own.
    alignas(16) juce::uint16 rgbColours[48];
    alignas(16) juce::uint16 argbColours[64];
    int alpha = 0;
};
