#pragma once

#include <juce_graphics/juce_graphics.h>

// The stage plan's background picture. Its path comes from the show, so it is
// read only when it names a regular file of bounded size: never a device, a fifo
// or a file too large to be a picture.
namespace BackgroundImage
{
constexpr juce::int64 maxBytes = 64 * 1024 * 1024;

bool isLoadableFile(const juce::File& file);
// An invalid image when the path is empty, unfit or not a picture.
juce::Image load(const juce::String& path);
} // namespace BackgroundImage
