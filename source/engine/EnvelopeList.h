#pragma once

#include "engine/DmxEnvelope.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// A layer's envelopes, in the order they were added. The envelopes a cue loads
// together share their fade times and their elapsed time, so the frame step keeps
// each timing once (a group) and per envelope only its channels, values and group:
// a step then advances a few timings instead of every envelope.
//
// Read or written element by element (the tests, a cuelist editor), the list hands
// out whole DmxEnvelope records: it spreads the groups into such records first and
// gathers them again at the next engine operation. Every operation runs under
// engineCritSect.
class EnvelopeList
{
public:
    static constexpr unsigned numChannels = 4096;

    struct Timing
    {
        int32_t fadeInMs = 0;
        int32_t holdMs = 0;
        int32_t fadeOutMs = 0;
        uint64_t elapsedUs = 0;
        bool frozen = false;
        bool holdTarget = false;
        bool operator==(const Timing&) const = default;
    };

    EnvelopeList() { clear(); }

    // As a list of records.
    using iterator = std::vector<DmxEnvelope>::iterator;
    size_t size() const { return spread ? records.size() : slots.size(); }
    bool empty() const { return size() == 0; }
    void clear();
    void reserve(size_t n);
    DmxEnvelope& operator[](size_t i) { return spreadOut()[i]; }
    DmxEnvelope& at(size_t i) { return spreadOut().at(i); }
    DmxEnvelope& back() { return spreadOut().back(); }
    iterator begin() { return spreadOut().begin(); }
    iterator end() { return spreadOut().end(); }
    iterator erase(iterator it) { return spreadOut().erase(it); }
    iterator insert(iterator it, const DmxEnvelope& e) { return spreadOut().insert(it, e); }
    void push_back(const DmxEnvelope& e) { spreadOut().push_back(e); }

    // The engine's side. Each operation first gathers records written from outside.
    // Adds an envelope after the others.
    void add(const DmxEnvelope& e);
    // Hands the channel over to a new envelope that starts startUs in: every envelope
    // on this channel with this fine channel (-1: 8-bit ones), wherever it is in its
    // fade-in, hold or fade-out and whether or not it holds its target, fades from
    // where it stood when the new one began back to its start over fadeOutMs, in step
    // with the new fade-in (frozen as the new one is). Tells whether there was any
    // such envelope.
    bool giveWay(unsigned int channel, int16_t fineChannel, int32_t fadeOutMs, uint64_t startUs, bool frozen);
    // Whether any envelope has this coarse channel.
    bool onChannel(unsigned int channel);
    // DmxEnvelope::retarget for every envelope.
    void retarget();
    // Freezes the envelopes whose elapsed time is at most limitMs, or at most their
    // fade-in and hold plus afterHoldMs; thaws all.
    void freezeUpTo(int64_t limitMs);
    void freezeUpToEndOfHoldPlus(int64_t afterHoldMs);
    void unfreezeAll();

    // For the frame step: the gathered envelopes, each with the index of its timing,
    // and their start and target values.
    struct Slot
    {
        int16_t channel;
        int16_t fine; // -1: an 8-bit envelope
        uint32_t group;
    };
    void gather()
    {
        if (spread)
            gatherRecords();
    }
    size_t count() const { return slots.size(); }
    const Slot* data() const { return slots.data(); }
    const int32_t* startValues() const { return start.data(); }
    const int32_t* targetValues() const { return target.data(); }
    // Changes whenever envelopes come or go or change their timing's index.
    uint64_t layout() const { return layoutVersion; }
    // How many envelopes each group has.
    const std::vector<uint32_t>& groupSizes() const { return groupSize; }
    std::vector<Timing>& timings() { return groupTimings; }
    const std::vector<Timing>& timings() const { return groupTimings; }
    // Every start and target value is on the 16-bit scale (0..0xffff).
    bool valuesOnScale() const { return onScale; }
    // Drops the envelopes whose group is marked in over (one entry per group), except
    // a held one while an envelope not over shares its channel.
    void removeGroups(const std::vector<char>& over);
    // Merges groups of equal timing and drops unused ones, when they have piled up.
    void tidyGroups();
    // True once after envelopes were added or gathered from records: their channels
    // may not be in the layer's active set yet.
    bool takeChannelsAdded();

private:
    std::vector<DmxEnvelope>& spreadOut();
    void gatherRecords();
    uint32_t groupFor(const Timing& t);
    void append(int16_t ch, int16_t fineCh, int32_t s, int32_t g, uint32_t grp);
    void rebuildIndex();
    void countGroups();

    // Records handed out; the arrays below are stale while spread is true.
    bool spread = false;
    std::vector<DmxEnvelope> records;

    std::vector<Slot> slots;
    std::vector<int32_t> start, target; // per slot, on their own for the vectorised loops
    uint64_t layoutVersion = 0;
    std::vector<Timing> groupTimings;
    std::vector<uint32_t> groupSize;
    size_t tidyAt = 16;
    bool onScale = true;
    bool channelsAdded = false;
    std::vector<char> runningOn; // per channel, for removeGroups

    // The envelopes of each channel, newest first: newestOnChannel[channel] and then
    // previousOnChannel[index] lead through them. A new envelope finds the ones on
    // its channel without searching the list, so loading a cue over a running one
    // stays linear in the number of channels. Rebuilt when needed after envelopes
    // were removed or gathered from records.
    std::array<int32_t, numChannels> newestOnChannel{};
    std::vector<int32_t> previousOnChannel;
    bool indexValid = false;
};
