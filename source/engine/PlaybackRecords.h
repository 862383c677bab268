#pragma once

#include "base/TalvoEvent.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The rendered forms of looks, cues and cuelists that engine layers play. They are
// plain values: every copy holds its own data, except the wing event of a trigger,
// which all copies share (and keep alive) through a shared pointer.

struct SnapshotOscEntry
{
    int32_t channel = 0;
    int32_t fineChannel = -1;
    int32_t waveform = 0;
    int32_t rate = 0;
    int32_t phase = 0;
    uint16_t amplitude = 0;
    uint16_t pulseWidth = 0;

    bool operator==(const SnapshotOscEntry&) const = default;
};

struct SnapshotLayer
{
    // One entry per channel set, in ascending channel order: bits 0..15 the engine
    // channel, bits 16..23 the value; bits 24..31 are zero and never read.
    std::vector<uint32_t> channels;
    std::vector<SnapshotOscEntry> oscillators;

    static uint32_t packChannel(int channel, int value)
    {
        return (uint32_t)(channel & 0xffff) | ((uint32_t)(value & 0xff) << 16);
    }
    static int channelOf(uint32_t entry) { return (int)(entry & 0xffff); }
    static int valueOf(uint32_t entry) { return (int)((entry >> 16) & 0xff); }

    bool operator==(const SnapshotLayer&) const = default;
};

struct SnapshotCueTiming
{
    int32_t category = 0;
    int32_t inMs = 0;
    int32_t holdMs = 0;
    int32_t outMs = 0; // negative: the category does not fade out
    int32_t timed = 0;

    bool operator==(const SnapshotCueTiming&) const = default;
};

class SnapshotCueTrigger
{
public:
    SnapshotCueTrigger();
    SnapshotCueTrigger(const SnapshotCueTrigger&) = default;
    SnapshotCueTrigger& operator=(const SnapshotCueTrigger&) = default;
    virtual ~SnapshotCueTrigger() = default;

    int32_t source = 0;                         // 1 keyboard, 2 MIDI, 6 wing event
    TalvoKeyPress key;                          // source 1; text character always 0
    MyMidiMessage midi;                         // source 2; else the one-byte placeholder 0xF0
    std::shared_ptr<const TalvoEventWing> wing; // source 6; shared by every copy
};

struct SnapshotCue
{
    static constexpr int numTimings = 9;

    SnapshotCue();

    int32_t id = 0;
    std::string name;
    std::string number;
    SnapshotLayer layer;
    std::vector<SnapshotCueTiming> timings; // entry i for channel category i
    int32_t finishAction = 0;               // 1: the cuelist ends after this cue
    std::vector<SnapshotCueTrigger> triggers;

    // The largest fade-in + hold over the nine timings, in microseconds.
    int64_t durationUs() const;
};

struct SnapshotCuelist
{
    std::string name;
    std::vector<SnapshotCue> cues;
};
