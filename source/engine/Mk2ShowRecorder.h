#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

// Builds the standalone show image of a LINK Mk2 while the engine renders a cuelist:
// the default header page, then one record (render time, the first N output
// channels, CRC-16/XMODEM) for the first frame and for every frame that differs from
// the one before. The header is completed by whoever sends the image.
//
// Not locked itself: the engine keeps it under engineCritSect.
class Mk2ShowRecorder
{
public:
    // Starts a new image holding only the default header page; channelCount is N,
    // clamped to the engine's 4096 channels.
    void start(int channelCount);

    // One rendered frame (at least N values): appends its record when it is the first
    // or when one of its first N values changed, then advances the render time by
    // one frame of framesPerSecond, whole milliseconds truncated.
    void addFrame(const uint8_t* frame, double framesPerSecond);

    const juce::MemoryBlock& getImage() const { return image; }
    int getChannelCount() const { return channelCount; }
    int32_t getRenderTimeMs() const { return renderTimeMs; }

private:
    void appendRecord(const uint8_t* frame);

    juce::MemoryBlock image;
    std::vector<uint8_t> previousFrame;
    int32_t renderTimeMs = 0;
    int channelCount = 0;
    bool hasRecord = false;
};
