#include "engine/EnvelopeMix.h"

#include <algorithm>
#include <cmath>

void EnvelopeMix::rebuildIndex(const std::vector<DmxEnvelope>& envelopes)
{
    indexValid = true;
    newestOnChannel.fill(-1);
    previousOnChannel.resize(envelopes.size());
    for (size_t i = 0; i < envelopes.size(); ++i)
    {
        const auto ch = (size_t)envelopes[i].channel;
        previousOnChannel[i] = newestOnChannel[ch];
        newestOnChannel[ch] = (int32_t)i;
    }
}

void EnvelopeMix::append(std::vector<DmxEnvelope>& envelopes, const DmxEnvelope& e)
{
    if (!indexValid || previousOnChannel.size() != envelopes.size())
        rebuildIndex(envelopes);
    const auto ch = (size_t)e.channel;
    envelopes.push_back(e);
    channelsMarked = false;
    previousOnChannel.push_back(newestOnChannel[ch]);
    newestOnChannel[ch] = (int32_t)(envelopes.size() - 1);
}

void EnvelopeMix::step(std::vector<DmxEnvelope>& envelopes, uint8_t* const vals, ChannelSet& activeChannels,
                       double advanceUs)
{
    if (envelopes.empty())
        return;

    // trunc(elapsed + advance) of an integer elapsed time is elapsed + trunc(advance).
    const auto advance = (uint64_t)std::trunc(advanceUs);

    if (++stamp == 0)
    {
        writeStamp.fill(0);
        stamp = 1;
    }

    // Locals: the byte stores into values may alias any member, which would make
    // the compiler reload these on every envelope.
    const uint32_t current = stamp;
    uint32_t* const written = writeStamp.data();
    int32_t* const sums = sum.data();
    DmxEnvelope* const list = envelopes.data();
    const size_t count = envelopes.size();
    // The envelopes' channels are in the set since an earlier step, unless one was
    // added or the set cleared since; marking them again every frame costs a
    // quarter of the step.
    const bool markChannels = !channelsMarked || count != markedCount;

    size_t kept = 0;
    for (size_t i = 0; i < count; ++i)
    {
        DmxEnvelope& e = list[i];
        const auto ch = (size_t)e.channel;
        const bool hasFine = e.fineChannel != -1;
        const auto fine = (size_t)e.fineChannel;

        // Everything about the envelope is settled before the byte stores below,
        // which the compiler must assume may write into it.
        const int64_t t = e.elapsedMs();
        const int32_t v = e.valueAt(t);
        const int32_t start = e.startValue;
        if (!e.frozen)
            e.elapsedUs += advance;
        // Over once its final value (start, or the held target) is written this step.
        if (!e.isOverAt(t))
        {
            if (kept != i)
                list[kept] = e;
            ++kept;
        }

        if (markChannels)
        {
            activeChannels.insert((unsigned)ch);
            if (hasFine)
                activeChannels.insert((unsigned)fine);
        }

        // A later envelope on the same channel adds its change from its start: an old
        // cue's fade-out and a new cue's fade-in sum to a cross-fade. The sum is kept
        // on the 16-bit scale, also for an 8-bit channel, so that a fade between equal
        // values adds up to that value at every step.
        const int32_t w = std::clamp(written[ch] == current ? v + sums[ch] - start : v, 0, 0xffff);
        sums[ch] = w;
        written[ch] = current;
        vals[ch] = (uint8_t)(w / 256);
        if (hasFine)
            vals[fine] = (uint8_t)(w & 0xff);
    }
    if (kept != count)
    {
        envelopes.resize(kept);
        indexValid = false; // indexed again when an envelope is next added
    }
    channelsMarked = true;
    markedCount = kept;
}
