#include "engine/EnvelopeList.h"

#include <algorithm>

namespace
{
DmxEnvelope record(const EnvelopeList::Timing& t, int16_t ch, int16_t fineCh, int32_t s, int32_t g)
{
    DmxEnvelope e;
    e.fadeInMs = t.fadeInMs;
    e.holdMs = t.holdMs;
    e.fadeOutMs = t.fadeOutMs;
    e.channel = ch;
    e.fineChannel = fineCh;
    e.startValue = s;
    e.targetValue = g;
    e.elapsedUs = t.elapsedUs;
    e.frozen = t.frozen;
    e.holdTarget = t.holdTarget;
    return e;
}

EnvelopeList::Timing timingOf(const DmxEnvelope& e)
{
    return {e.fadeInMs, e.holdMs, e.fadeOutMs, e.elapsedUs, e.frozen, e.holdTarget};
}

bool isOnScale(int32_t v)
{
    return (uint32_t)v <= 0xffff;
}
} // namespace

void EnvelopeList::clear()
{
    spread = false;
    records.clear();
    slots.clear();
    start.clear();
    target.clear();
    ++layoutVersion;
    groupTimings.clear();
    groupSize.clear();
    tidyAt = 16;
    onScale = true;
    // Indexed from empty, so each envelope added is indexed as it comes.
    newestOnChannel.fill(-1);
    previousOnChannel.clear();
    indexValid = true;
}

void EnvelopeList::reserve(size_t n)
{
    slots.reserve(n);
    start.reserve(n);
    target.reserve(n);
    previousOnChannel.reserve(n);
}

std::vector<DmxEnvelope>& EnvelopeList::spreadOut()
{
    if (!spread)
    {
        records.clear();
        records.reserve(slots.size());
        for (size_t i = 0; i < slots.size(); ++i)
        {
            const auto& e = slots[i];
            records.push_back(record(groupTimings[e.group], e.channel, e.fine, start[i], target[i]));
        }
        spread = true;
    }
    return records;
}

void EnvelopeList::gatherRecords()
{
    spread = false;
    const std::vector<DmxEnvelope> written = std::move(records);
    records.clear();
    clear();
    reserve(written.size());
    for (const auto& e : written)
        append(e.channel, e.fineChannel, e.startValue, e.targetValue, groupFor(timingOf(e)));
    channelsAdded = true;
}

uint32_t EnvelopeList::groupFor(const Timing& t)
{
    // A cue's envelopes come in with the timing of the one before, or of one of the
    // few before that (a timing per channel category).
    const size_t n = groupTimings.size();
    for (size_t k = 0; k < std::min<size_t>(n, 8); ++k)
        if (groupTimings[n - 1 - k] == t)
            return (uint32_t)(n - 1 - k);
    groupTimings.push_back(t);
    groupSize.push_back(0);
    return (uint32_t)n;
}

void EnvelopeList::append(int16_t ch, int16_t fineCh, int32_t s, int32_t g, uint32_t grp)
{
    slots.push_back({ch, fineCh, grp});
    start.push_back(s);
    target.push_back(g);
    ++groupSize[grp];
    ++layoutVersion;
    onScale = onScale && isOnScale(s) && isOnScale(g);
    if (indexValid)
    {
        const auto c = (size_t)(uint16_t)ch % numChannels;
        previousOnChannel.push_back(newestOnChannel[c]);
        newestOnChannel[c] = (int32_t)(slots.size() - 1);
    }
}

void EnvelopeList::add(const DmxEnvelope& e)
{
    gather();
    append(e.channel, e.fineChannel, e.startValue, e.targetValue, groupFor(timingOf(e)));
    channelsAdded = true;
}

bool EnvelopeList::takeChannelsAdded()
{
    const bool added = channelsAdded;
    channelsAdded = false;
    return added;
}

void EnvelopeList::rebuildIndex()
{
    indexValid = true;
    newestOnChannel.fill(-1);
    previousOnChannel.resize(slots.size());
    for (size_t i = 0; i < slots.size(); ++i)
    {
        const auto c = (size_t)(uint16_t)slots[i].channel % numChannels;
        previousOnChannel[i] = newestOnChannel[c];
        newestOnChannel[c] = (int32_t)i;
    }
}

bool EnvelopeList::giveWay(unsigned int ch, int16_t fineChannel, int32_t fadeOutMs, uint64_t startUs,
                           bool frozen)
{
    gather();
    if (!indexValid)
        rebuildIndex();
    // Every share of the channel leaves from where it stands, so the channel's value
    // moves only along the new fade: a share cut to a shorter fade-out at its old
    // elapsed time would jump, and a held one would stay under the new envelope.
    const Timing handedOver{0, 0, std::max(0, fadeOutMs), startUs, frozen, false};
    bool found = false;
    // The oldest envelope handed over, and the change all of them stand away from
    // their starts.
    int32_t carrier = -1;
    int64_t standing = 0;
    for (int32_t i = newestOnChannel[ch % numChannels]; i >= 0; i = previousOnChannel[(size_t)i])
    {
        auto& e = slots[(size_t)i];
        if ((unsigned)(uint16_t)e.channel != ch || e.fine != fineChannel)
            continue;
        found = true;
        const Timing& was = groupTimings[e.group];
        const auto old = record(was, e.channel, e.fine, start[(size_t)i], target[(size_t)i]);
        // Where it stood when the new envelope began: startUs ago, unless its time stands.
        const uint64_t back = was.frozen ? 0 : std::min(startUs, was.elapsedUs);
        const auto t = (int64_t)((was.elapsedUs - back) / 1000);
        if (!was.holdTarget && old.isOverAt(t) && t > (int64_t)was.fadeInMs + was.holdMs)
            continue; // already gone: it is removed at the next step
        target[(size_t)i] = old.standingAt(t);
        standing += target[(size_t)i] - start[(size_t)i];
        carrier = i;
        --groupSize[e.group];
        e.group = groupFor(handedOver);
        ++groupSize[e.group];
        ++layoutVersion;
    }
    if (carrier < 0)
        return found;
    // The shares leave in step, so their sum fades as one: the oldest carries the
    // whole standing change and the others stay at their start, which adds nothing.
    // (The oldest is the first in the sum, or adds its change like the others: either
    // way it stands at its start plus the total.) Each share truncated on its own would
    // leave the sum a step short of a level that every cue holds alike, and a coarse
    // channel would flicker a whole step during the fade.
    for (int32_t i = newestOnChannel[ch % numChannels]; i > carrier; i = previousOnChannel[(size_t)i])
        if ((unsigned)(uint16_t)slots[(size_t)i].channel == ch && slots[(size_t)i].fine == fineChannel &&
            slots[(size_t)i].group == slots[(size_t)carrier].group)
            target[(size_t)i] = start[(size_t)i];
    const auto c = (size_t)carrier;
    target[c] = (int32_t)std::clamp<int64_t>(standing + start[c], INT32_MIN, INT32_MAX);
    onScale = onScale && isOnScale(target[c]);
    return found;
}

bool EnvelopeList::onChannel(unsigned int ch)
{
    gather();
    if (!indexValid)
        rebuildIndex();
    for (int32_t i = newestOnChannel[ch % numChannels]; i >= 0; i = previousOnChannel[(size_t)i])
        if ((unsigned)(uint16_t)slots[(size_t)i].channel == ch)
            return true;
    return false;
}

void EnvelopeList::retarget()
{
    gather();
    // Whether each group fades back from where it stands (DmxEnvelope::retarget),
    // decided on its timing before any of its envelopes changes.
    std::vector<DmxEnvelope> probe;
    probe.reserve(groupTimings.size());
    for (const auto& t : groupTimings)
        probe.push_back(record(t, 0, -1, 0, 0));
    onScale = true;
    for (size_t i = 0; i < slots.size(); ++i)
    {
        DmxEnvelope e = probe[slots[i].group];
        e.startValue = start[i];
        e.targetValue = target[i];
        e.retarget();
        target[i] = e.targetValue;
        onScale = onScale && isOnScale(start[i]) && isOnScale(target[i]);
    }
    for (size_t g = 0; g < groupTimings.size(); ++g)
    {
        probe[g].retarget();
        groupTimings[g].elapsedUs = probe[g].elapsedUs;
    }
}

void EnvelopeList::freezeUpTo(int64_t limitMs)
{
    gather();
    for (auto& t : groupTimings)
        if ((int64_t)(t.elapsedUs / 1000) <= limitMs)
            t.frozen = true;
}

void EnvelopeList::freezeUpToEndOfHoldPlus(int64_t afterHoldMs)
{
    gather();
    for (auto& t : groupTimings)
        if ((int64_t)(t.elapsedUs / 1000) <= (int64_t)t.fadeInMs + t.holdMs + afterHoldMs)
            t.frozen = true;
}

void EnvelopeList::unfreezeAll()
{
    gather();
    for (auto& t : groupTimings)
        t.frozen = false;
}

void EnvelopeList::removeGroups(const std::vector<char>& over)
{
    // A held level stays part of its channel's sum while another envelope there runs
    // on: removed, it would vanish from the channel, which that envelope then writes
    // alone. Once the others are over too, the channel keeps the last sum written.
    bool heldOver = false;
    for (size_t g = 0; g < over.size(); ++g)
        heldOver = heldOver || (over[g] != 0 && groupTimings[g].holdTarget);
    if (heldOver)
    {
        runningOn.assign(numChannels, 0);
        for (const auto& e : slots)
            if (over[e.group] == 0)
                runningOn[(size_t)(uint16_t)e.channel % numChannels] = 1;
    }
    const auto stays = [&](const Slot& e)
    {
        return over[e.group] == 0 || (heldOver && groupTimings[e.group].holdTarget &&
                                      runningOn[(size_t)(uint16_t)e.channel % numChannels] != 0);
    };
    if (std::all_of(slots.begin(), slots.end(), stays))
        return;

    size_t kept = 0;
    for (size_t i = 0; i < slots.size(); ++i)
    {
        if (!stays(slots[i]))
            continue;
        slots[kept] = slots[i];
        start[kept] = start[i];
        target[kept] = target[i];
        ++kept;
    }
    slots.resize(kept);
    start.resize(kept);
    target.resize(kept);
    ++layoutVersion;
    indexValid = false; // indexed again when an envelope is next added
    countGroups();
    tidyGroups();
}

void EnvelopeList::countGroups()
{
    groupSize.assign(groupTimings.size(), 0);
    for (const auto& e : slots)
        ++groupSize[e.group];
}

void EnvelopeList::tidyGroups()
{
    if (groupTimings.size() < tidyAt)
        return;
    // Groups in use, equal timings merged, in the order of first use.
    std::vector<uint32_t> remap(groupTimings.size(), UINT32_MAX);
    std::vector<Timing> kept;
    for (auto& slot : slots)
    {
        auto& g = slot.group;
        if (remap[g] == UINT32_MAX)
        {
            const auto same = std::find(kept.begin(), kept.end(), groupTimings[g]);
            remap[g] = (uint32_t)(same - kept.begin());
            if (same == kept.end())
                kept.push_back(groupTimings[g]);
        }
        g = remap[g];
    }
    groupTimings = std::move(kept);
    countGroups();
    ++layoutVersion;
    tidyAt = std::max<size_t>(16, 2 * groupTimings.size());
}
