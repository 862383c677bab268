/*
 * Fills in the defaults of triggers and cues and derives a cue's duration from its timings.
 */
#include "engine/PlaybackRecords.h"

#include <algorithm>

namespace
{
const juce::uint8 placeholderByte = 0xf0;
}

SnapshotCueTrigger::SnapshotCueTrigger() : midi(juce::MidiMessage(&placeholderByte, 1, 0.0)) {}

SnapshotCue::SnapshotCue() : timings(numTimings)
{
    for (int i = 0; i < numTimings; ++i)
        timings[(size_t)i].category = i;
}

int64_t SnapshotCue::durationUs() const
{
    // Fade-out does not count: 500 in plus 2000 hold gives 2500000.
    int64_t longestMs = 0;
    for (const auto& t : timings)
        longestMs = std::max<int64_t>(longestMs, (int64_t)t.inMs + t.holdMs);
    return longestMs * 1000;
}
