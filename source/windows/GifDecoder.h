#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>

// Decodes the first frame of a GIF, as a stage-plan background shows it. The
// plan's pictures come from anywhere, so every length, index and code is checked
// against what the file really holds: JUCE's own GIF reader follows code chains
// without bounds and overran its stack on damaged files.
namespace GifDecoder
{
// An invalid image for anything that is not a GIF with a first frame, a frame
// whose size acceptSize refuses, or a frame whose compressed codes are damaged.
// Pixel data that ends early leaves the rest of the frame transparent.
juce::Image decode(const void* data, size_t size, bool (*acceptSize)(juce::Point<int>));
} // namespace GifDecoder
