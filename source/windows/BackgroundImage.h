#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

// The stage plan's background picture. Its path comes from the show, so it is
// read only when it names a regular file of bounded size: never a device, a fifo
// or a file too large to be a picture. A small file can still declare a huge
// picture, so the size its header declares is checked before it is decoded.
namespace BackgroundImage
{
constexpr juce::int64 maxBytes = 64 * 1024 * 1024;
constexpr int maxSide = 16384;
constexpr juce::int64 maxPixels = 40 * 1000 * 1000;

bool isLoadableFile(const juce::File& file);
// The width and height a PNG, JPEG or GIF header declares (a GIF's first frame);
// none for anything else or a header cut short.
std::optional<juce::Point<int>> declaredSize(juce::InputStream& in);
// Whether a declared size is one the plan decodes.
bool isAcceptedSize(juce::Point<int> size);
// An invalid image when the path is empty, unfit or not a picture.
juce::Image load(const juce::String& path);
} // namespace BackgroundImage
