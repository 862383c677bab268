#pragma once

#include <juce_core/juce_core.h>

// libvorbisfile plays a chain of Ogg streams one after another, and JUCE's Ogg
// reader takes the channel count and rate of the first stream for all of them: a
// later stream of fewer channels has it copy channels libvorbis never decoded. It
// also opens such a chain by calling itself once per stream. A file is checked here
// before JUCE's reader is made of it.
namespace OggStreamCheck
{
// libvorbisfile opens a chain by reading every stream's headers, recursing once per
// stream: more streams than any recording has are refused.
constexpr int maxStreams = 256;

// The streams' headers are read, all together, within this many bytes.
constexpr juce::int64 maxHeaderBytes = (juce::int64)16 << 20;

// Bytes that are no page, one after another between two pages, at most.
constexpr juce::int64 maxGapBytes = 1 << 16;

// Whether `in`, read from its current position, holds no more than `maxStreams`
// streams, each a Vorbis stream whose headers libvorbis takes (within
// `maxHeaderBytes`) naming the channels and rate of the first, no page of a
// stream not begun before it and no more than `maxGapBytes` together between two
// pages (the console names `name`, the file's, when there is one). Reads the file
// once at most. The position
// is left where it was.
bool agrees(juce::InputStream& in, const juce::String& name = {});
} // namespace OggStreamCheck
