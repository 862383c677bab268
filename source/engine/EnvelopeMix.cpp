#include "engine/EnvelopeMix.h"

#include <algorithm>
#include <cmath>

namespace
{
// (target - start) * fraction truncated towards zero, as the integer division
// (target - start) * elapsed / duration gives it. For values on the 16-bit scale the
// product is within 2^-36 of the exact quotient (at most 65535 in size, two
// roundings of 2^-53), while a quotient that is not whole lies at least
// 1 / duration > 2^-31 from a whole number: a nudge of 2^-33 away from zero makes a
// whole quotient that came out a hair short truncate to itself and moves no other
// one past a whole number. A fraction of exactly 1 or 0 gives the whole difference
// or nothing.
inline int32_t fadeStep(int32_t start, int32_t target, double fraction)
{
    const double d = (double)(target - start);
    return (int32_t)(d * fraction + std::copysign(0x1p-33, d));
}

template <bool first, bool falling>
inline void mixConsecutive(const int32_t* __restrict starts, const int32_t* __restrict targets,
                           int32_t* __restrict sums, uint8_t* __restrict out, size_t from, size_t to,
                           double fraction)
{
    for (size_t k = from; k < to; ++k)
    {
        const int32_t q = fadeStep(starts[k], targets[k], fraction);
        const int32_t v = falling ? targets[k] - q : starts[k] + q;
        const int32_t w = std::clamp(first ? v : v + sums[k] - starts[k], 0, 0xffff);
        sums[k] = w;
        out[k] = (uint8_t)(w / 256);
    }
}
} // namespace

void EnvelopeMix::findRuns(const EnvelopeList& envelopes)
{
    runs.clear();
    runsLayout = envelopes.layout();
    if (++seen == 0)
    {
        seenStamp.fill(0);
        seen = 1;
    }
    const auto* const slots = envelopes.data();
    const size_t n = envelopes.count();
    for (size_t i = 0; i < n; ++i)
    {
        const auto& e = slots[i];
        const auto ch = (size_t)e.channel;
        const bool first = seenStamp[ch] != seen;
        seenStamp[ch] = seen;
        const bool fine = e.fine != -1;
        Run* const last = runs.empty() ? nullptr : &runs.back();
        if (last != nullptr && last->group == e.group && last->first == first && last->fine == fine)
        {
            // A dense run ends where the channels stop following each other; a run of
            // one turns into a scattered run instead.
            const bool follows = !fine && e.channel == slots[i - 1].channel + 1;
            if (last->dense && !follows && last->end - last->begin > 1)
                runs.push_back({(uint32_t)i, (uint32_t)i + 1, e.group, first, fine, !fine});
            else
            {
                last->dense = last->dense && follows;
                ++last->end;
            }
        }
        else
            runs.push_back({(uint32_t)i, (uint32_t)i + 1, e.group, first, fine, !fine});
    }
}

// A later envelope on the same channel adds its change from its start: an old
// cue's fade-out and a new cue's fade-in sum to a cross-fade. The sum is kept on the
// 16-bit scale, also for an 8-bit channel, so that a fade between equal values adds
// up to that value at every step.
template <bool first, bool fine, bool falling>
void EnvelopeMix::mixRun(const EnvelopeList& envelopes, const Run& run, const double fraction,
                         uint8_t* const vals)
{
    // Restricted locals: the byte stores into vals may otherwise alias anything, and
    // the compiler would reload the run's bounds and the slots after each of them.
    const EnvelopeList::Slot* __restrict const slots = envelopes.data();
    const int32_t* __restrict const starts = envelopes.startValues();
    const int32_t* __restrict const targets = envelopes.targetValues();
    uint8_t* __restrict const out = vals;
    int32_t* __restrict const sums = sum.data();
    const uint32_t end = run.end;
    for (uint32_t i = run.begin; i < end; ++i)
    {
        const int32_t start = starts[i], target = targets[i];
        const auto ch = (size_t)slots[i].channel;
        const auto fineCh = (size_t)slots[i].fine;
        const int32_t q = fadeStep(start, target, fraction);
        const int32_t v = falling ? target - q : start + q;
        const int32_t w = std::clamp(first ? v : v + sums[ch] - start, 0, 0xffff);
        sums[ch] = w;
        out[ch] = (uint8_t)(w / 256);
        if constexpr (fine)
            out[fineCh] = (uint8_t)(w & 0xff);
    }
}

// The loop above for consecutive channels: in blocks of a fixed length, which the
// compiler vectorises.
template <bool first, bool falling>
void EnvelopeMix::mixDenseRun(const EnvelopeList& envelopes, const Run& run, const double fraction,
                              uint8_t* const vals)
{
    const size_t ch0 = (size_t)envelopes.data()[run.begin].channel;
    const int32_t* const starts = envelopes.startValues() + run.begin;
    const int32_t* const targets = envelopes.targetValues() + run.begin;
    int32_t* const sums = sum.data() + ch0;
    uint8_t* const out = vals + ch0;
    const size_t n = run.end - run.begin;
    constexpr size_t block = 16;
    size_t k = 0;
    for (; k + block <= n; k += block)
        mixConsecutive<first, falling>(starts, targets, sums, out, k, k + block, fraction);
    mixConsecutive<first, falling>(starts, targets, sums, out, k, n, fraction);
}

void EnvelopeMix::mixRunExactly(const EnvelopeList& envelopes, const Run& run, const int64_t elapsedMs,
                                uint8_t* const vals)
{
    // Values from outside the 16-bit scale: the envelope's own arithmetic.
    const auto& t = envelopes.timings()[run.group];
    DmxEnvelope e;
    e.fadeInMs = t.fadeInMs;
    e.holdMs = t.holdMs;
    e.fadeOutMs = t.fadeOutMs;
    e.holdTarget = t.holdTarget;
    for (uint32_t i = run.begin; i < run.end; ++i)
    {
        const auto& slot = envelopes.data()[i];
        e.startValue = envelopes.startValues()[i];
        e.targetValue = envelopes.targetValues()[i];
        const int32_t v = e.valueAt(elapsedMs);
        const auto ch = (size_t)slot.channel;
        const int32_t w = std::clamp(run.first ? v : v + sum[ch] - e.startValue, 0, 0xffff);
        sum[ch] = w;
        vals[ch] = (uint8_t)(w / 256);
        if (run.fine)
            vals[(size_t)slot.fine] = (uint8_t)(w & 0xff);
    }
}

void EnvelopeMix::step(EnvelopeList& envelopes, uint8_t* const vals, ChannelSet& activeChannels,
                       double advanceUs)
{
    envelopes.gather();
    envelopes.tidyGroups();
    const size_t count = envelopes.count();
    if (count == 0)
        return;

    // trunc(elapsed + advance) of an integer elapsed time is elapsed + trunc(advance).
    const auto advance = (uint64_t)std::trunc(advanceUs);

    // Where each timing stands, read before it advances: the branches of
    // DmxEnvelope::valueAt, in its order, as a fraction of the difference.
    auto& timings = envelopes.timings();
    const auto& sizes = envelopes.groupSizes();
    groupSteps.resize(timings.size());
    groupOver.assign(timings.size(), 0);
    bool anyOver = false;
    for (size_t k = 0; k < timings.size(); ++k)
    {
        auto& tm = timings[k];
        const int64_t t = (int64_t)(tm.elapsedUs / 1000);
        const int64_t in = tm.fadeInMs, hold = tm.holdMs, out = tm.fadeOutMs;
        GroupStep gs{0.0, false, t};
        if (t < in)
            gs.fraction = (double)t / (double)in;
        else if (tm.holdTarget)
            gs.fraction = 1.0;
        else if (t >= in + hold + out)
            gs.fraction = 0.0;
        else if (t <= in + hold)
            gs.fraction = 1.0;
        else if (out != 0)
        {
            gs.fraction = (double)(t - in - hold) / (double)out;
            gs.falling = true;
        }
        groupSteps[k] = gs;
        // Over once its final value (start, or the held target) is written this step.
        if (t >= in + hold + out && sizes[k] != 0)
        {
            anyOver = true;
            groupOver[k] = 1;
        }
        if (!tm.frozen)
            tm.elapsedUs += advance;
    }

    if (runsLayout != envelopes.layout())
        findRuns(envelopes);

    // The envelopes' channels are in the set since an earlier step, unless one was
    // added or the set cleared since.
    const auto* const slots = envelopes.data();
    if (envelopes.takeChannelsAdded() || !channelsMarked)
    {
        for (size_t i = 0; i < count; ++i)
        {
            activeChannels.insert((unsigned)slots[i].channel);
            if (slots[i].fine != -1)
                activeChannels.insert((unsigned)slots[i].fine);
        }
    }

    const bool onScale = envelopes.valuesOnScale();
    for (const auto& run : runs)
    {
        const auto& gs = groupSteps[run.group];
        if (!onScale)
        {
            mixRunExactly(envelopes, run, gs.elapsedMs, vals);
            continue;
        }
        const double f = gs.fraction;
        if (run.dense)
        {
            switch ((run.first ? 2 : 0) | (gs.falling ? 1 : 0))
            {
            case 0:
                mixDenseRun<false, false>(envelopes, run, f, vals);
                break;
            case 1:
                mixDenseRun<false, true>(envelopes, run, f, vals);
                break;
            case 2:
                mixDenseRun<true, false>(envelopes, run, f, vals);
                break;
            default:
                mixDenseRun<true, true>(envelopes, run, f, vals);
                break;
            }
            continue;
        }
        switch ((run.first ? 4 : 0) | (run.fine ? 2 : 0) | (gs.falling ? 1 : 0))
        {
        case 0:
            mixRun<false, false, false>(envelopes, run, f, vals);
            break;
        case 1:
            mixRun<false, false, true>(envelopes, run, f, vals);
            break;
        case 2:
            mixRun<false, true, false>(envelopes, run, f, vals);
            break;
        case 3:
            mixRun<false, true, true>(envelopes, run, f, vals);
            break;
        case 4:
            mixRun<true, false, false>(envelopes, run, f, vals);
            break;
        case 5:
            mixRun<true, false, true>(envelopes, run, f, vals);
            break;
        case 6:
            mixRun<true, true, false>(envelopes, run, f, vals);
            break;
        default:
            mixRun<true, true, true>(envelopes, run, f, vals);
            break;
        }
    }

    if (anyOver)
        envelopes.removeGroups(groupOver);
    channelsMarked = true;
}
