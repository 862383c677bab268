#pragma once

#include "engine/ChannelSet.h"
#include "engine/EnvelopeList.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// The frame step that turns a layer's envelopes into channel values.
class EnvelopeMix
{
public:
    static constexpr unsigned numChannels = 4096;

    // The layer's active set was emptied: the next step marks the envelopes' channels again.
    void channelsCleared() { channelsMarked = false; }

    // Advances every envelope, writes what they make of each channel into vals
    // (numChannels bytes), marks their channels active and drops the envelopes that
    // are over.
    void step(EnvelopeList& envelopes, uint8_t* vals, ChannelSet& activeChannels, double advanceUs);

private:
    // Envelopes in a row that share their timing, whether each is the first on its
    // channel in the list, and whether they have a fine channel: one loop each. A
    // dense run is of 8-bit envelopes on consecutive channels, which a loop without
    // scattered stores takes several at a time.
    struct Run
    {
        uint32_t begin, end, group;
        bool first, fine, dense;
    };
    void findRuns(const EnvelopeList& envelopes);
    template <bool first, bool fine, bool falling>
    void mixRun(const EnvelopeList& envelopes, const Run& run, double fraction, uint8_t* vals);
    template <bool first, bool falling>
    void mixDenseRun(const EnvelopeList& envelopes, const Run& run, double fraction, uint8_t* vals);
    void mixRunExactly(const EnvelopeList& envelopes, const Run& run, int64_t elapsedMs, uint8_t* vals);

    // What the envelopes written so far in this step make of each channel, on the
    // 16-bit scale.
    std::array<int32_t, numChannels> sum{};

    // Every envelope's channels are in the active set: true after a step until an
    // envelope is added or the channels are cleared.
    bool channelsMarked = false;

    std::vector<Run> runs;
    uint64_t runsLayout = ~uint64_t{0};
    std::array<uint32_t, numChannels> seenStamp{};
    uint32_t seen = 0;

    // Per group of the list: where its timing stands in this step.
    struct GroupStep
    {
        double fraction; // of (target - start) gone, as the step's arithmetic reads it
        bool falling;    // counted back from the target
        int64_t elapsedMs;
    };
    std::vector<GroupStep> groupSteps;
    std::vector<char> groupOver;
};
