/*
 * After start has set the channel count and zeroed the clock, addFrame compares each frame with
 * the one before, has appendRecord stamp a changed one with the current time, then moves the clock
 * on.
 */
#include "engine/Mk2ShowRecorder.h"

#include "engine/Crc16Xmodem.h"
#include "engine/Link2ShowHeader.h"

#include <algorithm>
#include <cstring>

void Mk2ShowRecorder::start(int count)
{
    channelCount = std::clamp(count, 0, 4096);
    const Link2ShowHeader header;
    image = juce::MemoryBlock(header.bytes.data(), header.bytes.size());
    previousFrame.assign((size_t)channelCount, 0);
    renderTimeMs = 0;
    hasRecord = false;
}

void Mk2ShowRecorder::addFrame(const uint8_t* frame, double framesPerSecond)
{
    const auto n = (size_t)channelCount;
    // previousFrame starts as zeros, so without hasRecord an all-zero first frame would leave no
    // record.
    if (!hasRecord || (n > 0 && std::memcmp(frame, previousFrame.data(), n) != 0))
        appendRecord(frame);
    // At 30 frames per second this adds 33, not 33.3.
    if (framesPerSecond > 0.0)
        renderTimeMs += (int32_t)(1000.0 / framesPerSecond);
    std::copy(frame, frame + n, previousFrame.begin());
}

void Mk2ShowRecorder::appendRecord(const uint8_t* frame)
{
    const auto n = (size_t)channelCount;
    std::vector<uint8_t> record(n + 6);
    const auto time = (uint32_t)renderTimeMs;
    for (size_t i = 0; i < 4; ++i)
        record[i] = (uint8_t)((time >> (8 * i)) & 0xFF);
    std::copy(frame, frame + n, record.begin() + 4);
    const uint16_t crc = crc16Xmodem(record.data(), n + 4);
    // Low byte first, like the time: 0x1234 is stored as 0x34, 0x12.
    record[n + 4] = (uint8_t)(crc & 0xFF);
    record[n + 5] = (uint8_t)(crc >> 8);
    image.append(record.data(), record.size());
    hasRecord = true;
}
