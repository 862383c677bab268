#pragma once

#include "engine/ChannelSet.h"
#include "engine/DmxEnvelope.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// What a layer derives from its envelope list: the frame step that turns the
// envelopes into channel values, and the index that finds one channel's envelopes
// without searching the list. The list stays the layer's (the cuelist editor and the
// tests write it directly), so each call is handed it; a list changed from outside is
// noticed and indexed again.
class EnvelopeMix
{
public:
    static constexpr unsigned numChannels = 4096;

    void rebuildIndex(const std::vector<DmxEnvelope>& envelopes);
    void invalidateIndex() { indexValid = false; }
    // The layer's active set was emptied: the next step marks the envelopes' channels again.
    void channelsCleared() { channelsMarked = false; }

    // The envelopes on this channel, newest first.
    template <typename F> void forEachOn(std::vector<DmxEnvelope>& envelopes, unsigned int channel, F&& f);
    void append(std::vector<DmxEnvelope>& envelopes, const DmxEnvelope& e);

    // Advances every envelope, writes what they make of each channel into vals
    // (numChannels bytes), marks their channels active and drops the envelopes that
    // are over.
    void step(std::vector<DmxEnvelope>& envelopes, uint8_t* vals, ChannelSet& activeChannels,
              double advanceUs);

private:
    // Marks which channels an envelope has written in the current step: a stamp
    // per channel instead of a searched list keeps the step linear.
    std::array<uint32_t, numChannels> writeStamp{};
    uint32_t stamp = 0;
    // What the envelopes written so far in this step make of each channel, on the
    // 16-bit scale (valid where the channel carries this step's stamp).
    std::array<int32_t, numChannels> sum{};

    // Every envelope's channels are in the active set: true after a step until an
    // envelope is added or the channels are cleared. The count catches envelopes
    // added from outside.
    bool channelsMarked = false;
    size_t markedCount = 0;

    // The envelopes of each channel, newest first: newestOnChannel[channel] and then
    // previousOnChannel[index] lead through them. A new envelope finds the ones on
    // its channel without searching the list, so loading a cue over a running one
    // stays linear in the number of channels. Rebuilt when needed after a step has
    // removed envelopes, and when the list was changed from outside.
    std::array<int32_t, numChannels> newestOnChannel{};
    std::vector<int32_t> previousOnChannel;
    bool indexValid = false;
};

template <typename F>
void EnvelopeMix::forEachOn(std::vector<DmxEnvelope>& envelopes, unsigned int channel, F&& f)
{
    if (!indexValid || previousOnChannel.size() != envelopes.size())
        rebuildIndex(envelopes);
    for (int32_t i = newestOnChannel[channel]; i >= 0; i = previousOnChannel[(size_t)i])
    {
        if ((size_t)i >= envelopes.size() || (unsigned)envelopes[(size_t)i].channel != channel)
        {
            // The list was rewritten from outside: index it again and start over.
            rebuildIndex(envelopes);
            for (int32_t j = newestOnChannel[channel]; j >= 0; j = previousOnChannel[(size_t)j])
                f(envelopes[(size_t)j]);
            return;
        }
        f(envelopes[(size_t)i]);
    }
}
