/*
 * Computes one layer's share of the DMX frame from static channel values, oscillator offsets,
 * envelopes and a level. Looks come in through loadSnapshot, which either writes the values
 * directly or creates envelopes that move them, while cuelist commands go to the playback member,
 * which acts on the layer's own cue fields. Once per frame tick runs the cuelist, then steps
 * oscillators, level and envelopes; the merge reads the result through mergeValue. The lock
 * engineCritSect guards this shared state and is taken again by nested calls, which works because
 * a JUCE critical section is re-entrant. The private step methods take no lock and rely on tick
 * holding it.
 */
#include "engine/DmxEngineLayer.h"

#include "base/EventObserverRegistry.h"
#include "engine/DmxEngine.h"
#include "engine/EngineLocks.h"

#include <algorithm>
#include <cmath>
#include <limits>

DmxEngineLayer::DmxEngineLayer(DmxEngine* e) : engine(e), playback(*this)
{
    {
        const juce::ScopedLock sl(engineCritSect);
        postState(cuelistReset);
        level = fullLevel;
    }
    clearAllChannels();
    // Registering comes last, so the layer is offered no event before its level and channels are
    // set up.
    if (auto* registry = EventObserverRegistry::installed())
        registry->addObs(this);
}

DmxEngineLayer::~DmxEngineLayer()
{
    // The reverse of the constructor: the layer leaves the registry before any of its state is
    // taken down.
    if (auto* registry = EventObserverRegistry::installed())
        registry->deleteObs(this);
    const juce::ScopedLock sl(engineCritSect);
    oscs.clear();
    postEngineChange(cuelistLayerDestroyed, cuelistReasonNone, 0);
    autoFade.reset();
}

void DmxEngineLayer::postState(CuelistState state, CuelistReason reason)
{
    // cuelistTime counts microseconds and observers are told milliseconds, rounded down: 41666 is
    // posted as 41.
    postEngineChange(state, reason, (unsigned int)(cuelistTime / 1000));
}

bool DmxEngineLayer::isIntensity(unsigned int channel) const
{
    // Without an engine no channel counts as intensity, so the level then scales nothing unless
    // the layer blends.
    return engine != nullptr && engine->isIntensityChannel(channel);
}

bool DmxEngineLayer::isChannelActive(unsigned int channel)
{
    const juce::ScopedLock sl(engineCritSect);
    return activeChannels.contains(channel);
}

uint8_t DmxEngineLayer::getOutgoingValue(unsigned int channel)
{
    if (channel >= numChannels)
        return 0;
    const juce::ScopedLock sl(engineCritSect);
    if (isChannelActive(channel) || engine == nullptr)
        return getChannelVal(channel);
    const int held = engine->getHeldValue(channel);
    // For an inverted channel on which the engine sent 200, the layer would have to hold 55, so 55
    // is returned.
    return (uint8_t)(engine->isInverted(channel) ? 255 - held : held);
}

uint8_t DmxEngineLayer::getChannelVal(unsigned int channel)
{
    if (channel >= numChannels)
        return 0;
    int64_t l, v;
    {
        const juce::ScopedLock sl(engineCritSect);
        // Level and value are read under one lock, so both belong to the same frame. A value of
        // 200 at level 32767 gives 200 * 32767 / 65535 = 99, since the division drops the
        // fraction.
        l = (blend || isIntensity(channel)) ? level : fullLevel;
        v = values[channel];
    }
    return (uint8_t)std::clamp<int64_t>(v * l / fullLevel, 0, 255);
}

uint8_t DmxEngineLayer::getDynamicChannelVal(unsigned int channel)
{
    if (channel >= numChannels)
        return 0;
    const juce::ScopedLock sl(engineCritSect);
    return (uint8_t)mergeValue(channel, isIntensity(channel));
}

void DmxEngineLayer::setChannelVal(unsigned int universe, unsigned int channel, unsigned char value, bool)
{
    // Universe 1, channel 5 is engine channel 517. The sum is made in 64 bits so that a huge
    // universe number fails the range check instead of wrapping round to a valid channel.
    const uint64_t engineChannel = (uint64_t)universe * 512 + channel;
    if (engineChannel >= numChannels)
        return;
    const juce::ScopedLock sl(engineCritSect);
    values[(size_t)engineChannel] = value;
    markAsActive((unsigned int)engineChannel);
}

void DmxEngineLayer::markAsActive(unsigned int channel)
{
    const juce::ScopedLock sl(engineCritSect);
    activeChannels.insert(channel);
}

// Sets the values to 0, not to the engine's defaults, and leaves the layer driving no channel. The
// envelope list and the level are untouched; a caller that wants the envelopes gone clears them as
// well, as loadSnapshot does.
void DmxEngineLayer::clearAllChannels()
{
    const juce::ScopedLock sl(engineCritSect);
    values.fill(0);
    activeChannels.clear();
    envelopeMix.channelsCleared();
    oscs.clear();
}

// The set of active channels is kept, so the layer goes on driving its channels, now at their
// default values. Without an engine there are no defaults to ask for and the values stay as they
// are.
void DmxEngineLayer::setActiveChannelsToDefaultValues()
{
    const juce::ScopedLock sl(engineCritSect);
    oscs.clear();
    // Must change before calculateFrame below: if that steps this layer again, tick finds the
    // cuelist neither ended nor stopped and does not enter this method a second time.
    cuelistState = cuelistReset;
    postState(cuelistReset); // told with the time at which it reset
    // Reset as at load: `<`, `>` and Go count from the first cue, not from the cue
    // the cuelist last played or ended on.
    playback.resetPosition();
    // Envelopes write into the values at each step, so they have to go before the defaults are
    // written.
    envelopes.clear();
    if (engine != nullptr)
    {
        activeChannels.forEach([this](unsigned ch) { values[ch] = engine->getDefaultValue(ch); });
        engine->calculateFrame();
    }
}

// ---------------------------------------------------------------------------------------------
// Oscillators

DmxOsc& DmxEngineLayer::oscFor(int32_t channel, bool& created)
{
    // The engine is used unchecked here and in setUpOsc; both callers, oscChannel_16b and
    // addSnapshotOsc, return early when there is none.
    auto it = oscs.find(channel);
    created = (it == oscs.end());
    if (created)
    {
        it = oscs.emplace(channel, DmxOsc()).first;
        // Gives a new oscillator the step of a 1000 ms rate, which stays in force when setUpOsc is
        // then passed a rate of 0.
        it->second.step = DmxOsc::stepFor(1000, engine->getEngineFreq(), engine->getMasterSpeed());
    }
    return it->second;
}

void DmxEngineLayer::setUpOsc(DmxOsc& osc, int32_t waveform, int32_t rateMs, int32_t phase, int32_t amplitude,
                              unsigned width)
{
    osc.setWaveform(waveform);
    if (phase != osc.oscPhase)
    {
        // Only the difference is applied, so a running oscillator keeps the distance it has
        // travelled: going from phase 16384 to 32768 moves it on by 16384. Setting the same phase
        // again moves nothing.
        osc.shiftPosition(phase - osc.oscPhase);
        osc.oscPhase = phase;
    }
    if (rateMs > 0)
    {
        osc.rate = rateMs;
        osc.step = DmxOsc::stepFor(osc.rate, engine->getEngineFreq(), engine->getMasterSpeed());
    }
    osc.amplitude = amplitude;
    osc.setPulseWidth(width);
}

void DmxEngineLayer::oscChannel(unsigned int universe, unsigned int channel, DmxOscWaveForm waveform,
                                unsigned int rate, unsigned short phase, unsigned short amplitude,
                                unsigned short width)
{
    // The value -1 stands for "no fine channel", leaving an 8-bit oscillator.
    oscChannel_16b(universe, channel, (unsigned int)-1, waveform, rate, phase, amplitude, width);
}

void DmxEngineLayer::oscChannel_16b(unsigned int universe, unsigned int channel, unsigned int fineChannel,
                                    DmxOscWaveForm waveform, unsigned int rate, unsigned short phase,
                                    unsigned short amplitude, unsigned short width)
{
    const uint64_t engineChannel = (uint64_t)universe * 512 + channel;
    if (engineChannel >= numChannels || engine == nullptr)
        return;

    const juce::ScopedLock sl(engineCritSect);
    bool created = false;
    DmxOsc& osc = oscFor((int32_t)engineChannel, created);
    // The fine channel is taken only when this call creates the oscillator. A later call on the
    // same channel changes waveform, rate, phase, amplitude and width but keeps the fine channel.
    if (created && fineChannel != (unsigned int)-1)
    {
        // A fine channel beyond the output range would be written every frame.
        const uint64_t fine = (uint64_t)universe * 512 + fineChannel;
        osc.fineChannel = fine < numChannels ? (int32_t)fine : -1;
    }
    // The cap keeps a rate above the signed range from turning negative, which setUpOsc would read
    // as "keep the current rate".
    setUpOsc(osc, waveform, (int32_t)std::min<unsigned int>(rate, 0x7fffffff), phase, amplitude, width);
}

SnapshotLayer DmxEngineLayer::snapshot() const
{
    const juce::ScopedLock sl(engineCritSect);
    SnapshotLayer record;
    // Values are recorded before scaling; the layer's level, speed and phase do not go into the
    // record.
    activeChannels.forEach(
        [&](unsigned channel)
        { record.channels.push_back(SnapshotLayer::packChannel((int)channel, values[channel])); });
    for (const auto& [channel, osc] : oscs)
    {
        SnapshotOscEntry entry;
        entry.channel = channel;
        entry.fineChannel = osc.fineChannel;
        entry.waveform = osc.waveform;
        entry.rate = osc.rate;
        entry.phase = osc.oscPhase;
        entry.amplitude = (uint16_t)osc.amplitude;
        entry.pulseWidth = osc.pulseWidth;
        record.oscillators.push_back(entry);
    }
    return record;
}

void DmxEngineLayer::addSnapshotOsc(const SnapshotOscEntry& entry)
{
    // Entries hold engine channels, as snapshot writes them, so no universe is added here.
    if (entry.channel < 0 || entry.channel >= (int32_t)numChannels || engine == nullptr)
        return;

    const juce::ScopedLock sl(engineCritSect);
    // Erasing first makes oscFor build a new oscillator; otherwise the old one's position would
    // carry over into the loaded look.
    oscs.erase(entry.channel);
    bool created = false;
    DmxOsc& osc = oscFor(entry.channel, created);
    osc.fineChannel =
        (entry.fineChannel >= 0 && entry.fineChannel < (int32_t)numChannels) ? entry.fineChannel : -1;
    setUpOsc(osc, entry.waveform, entry.rate, entry.phase, entry.amplitude, entry.pulseWidth);
}

void DmxEngineLayer::restartOscs()
{
    const juce::ScopedLock sl(engineCritSect);
    for (auto& [channel, osc] : oscs)
    {
        // Puts each oscillator back to the start of its cycle, displaced by its own phase and the
        // layer's, so the offsets between oscillators survive the restart.
        int32_t p = DmxOsc::phaseShift(osc.layerPhaseShift) + DmxOsc::phaseShift(osc.oscPhase);
        p %= DmxOsc::positionsPerPeriod;
        // The remainder of a negative number is negative in C++, so one period is added to bring
        // the position back into range.
        if (p < 0)
            p += DmxOsc::positionsPerPeriod;
        osc.position = p;
    }
}

void DmxEngineLayer::setLayerSpeed(float speed)
{
    if (!std::isfinite(speed))
        return;
    const juce::ScopedLock sl(engineCritSect);
    layerSpeed = speed;
    if (engine == nullptr)
        return;
    const double freq = engine->getEngineFreq();
    const int32_t masterSpeed = engine->getMasterSpeed();
    // Only the step per frame changes, not the position, so the movement changes pace without a
    // jump. An oscillator with rate 0 keeps the step it has.
    for (auto& [channel, osc] : oscs)
        if (osc.rate != 0)
            osc.step = DmxOsc::stepFor(osc.rate, freq, masterSpeed, layerSpeed);
}

void DmxEngineLayer::setLayerPhase(float phase)
{
    // NaN would fail both comparisons below and reach the integer conversion, whose result is then
    // undefined.
    if (std::isnan(phase))
        return;
    const juce::ScopedLock sl(engineCritSect);
    // Stored as passed in; only the shift derived from it is limited. A phase of 0.25 becomes
    // 16383, and anything above 1 becomes 65535.
    layerPhase = phase;
    int32_t p;
    if (phase < 0.0f)
        p = 0;
    else if (phase > 1.0f)
        p = 0xffff;
    else
        p = (int32_t)(phase * (float)0xffff);
    for (auto& [channel, osc] : oscs)
    {
        // Moves by the change since the last call, so repeating a phase does not add up.
        osc.shiftPosition(p - osc.layerPhaseShift);
        osc.layerPhaseShift = p;
    }
}

void DmxEngineLayer::stepOscillators()
{
    for (auto& [channel, osc] : oscs)
    {
        const int16_t c = osc.advance();
        // Splits the 16-bit offset into a signed coarse part and a low byte from 0 to 255. For
        // -300 that is -2 and 212, and -2 * 256 + 212 is -300 again.
        oscOffsets[(size_t)channel] = (int16_t)(c >> 8);
        activeChannels.insert((unsigned)channel);
        if (osc.fineChannel != -1)
        {
            // The fine channel's static value is dropped, so its output comes from the low byte of
            // the swing alone.
            values[(size_t)osc.fineChannel] = 0;
            oscOffsets[(size_t)osc.fineChannel] = (int16_t)(c & 0xff);
            activeChannels.insert((unsigned)osc.fineChannel);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Envelopes

void DmxEngineLayer::channelEnvelope16b(unsigned int channel, unsigned int fineChannel,
                                        unsigned char coarseValue, unsigned char fineValue, int fadeInMs,
                                        int holdMs, int fadeOutMs, unsigned long long startUs)
{
    const bool hasFine = fineChannel != (unsigned int)-1;
    if (channel >= numChannels || (hasFine && fineChannel >= numChannels) || engine == nullptr)
        return;

    const juce::ScopedLock sl(engineCritSect);
    const int16_t fine = hasFine ? (int16_t)fineChannel : (int16_t)-1;
    const bool frozen = cuelistState == cuelistPaused;
    // Must come before the new envelope is added, or that one would be told to give way too.
    envelopes.giveWay(channel, fine, fadeInMs, startUs, frozen);

    DmxEnvelope e;
    e.channel = (int16_t)channel;
    e.fineChannel = fine;
    // Coarse and fine values combine into one 16-bit number: 100 and 50 make 25650. Without a fine
    // channel the low byte is 0.
    e.startValue =
        engine->getDefaultValue(channel) * 256 + (hasFine ? engine->getDefaultValue(fineChannel) : 0);
    // An envelope created while the cuelist is paused starts frozen, like the ones already there.
    e.frozen = frozen;

    e.targetValue = coarseValue * 256 + (hasFine ? fineValue : 0);
    e.fadeInMs = fadeInMs;
    e.holdMs = holdMs;
    // A negative fade-out time means the target is held instead of fading out.
    e.holdTarget = fadeOutMs < 0;
    e.fadeOutMs = e.holdTarget ? 0 : fadeOutMs;
    e.elapsedUs = startUs;
    envelopes.add(e);
}

void DmxEngineLayer::channelEnvelope8b(unsigned int channel, unsigned char value, int fadeInMs, int holdMs,
                                       int fadeOutMs, unsigned long long startUs)
{
    // An 8-bit envelope is a 16-bit one without a fine channel; it takes over the
    // fade-out of the channel's 8-bit envelopes only, never of a 16-bit pair's.
    channelEnvelope16b(channel, (unsigned int)-1, value, 0, fadeInMs, holdMs, fadeOutMs, startUs);
}

void DmxEngineLayer::giveWayFromStandingLevel(unsigned int channel, unsigned int fineChannel, int fadeInMs,
                                              unsigned long long startUs)
{
    // A level still standing with no envelope left on it (a cue's "no fade out" once
    // its own fade-in and hold are over, while its cue lasts longer or is gone) gives
    // way as a held envelope does: from where it stands, in step with the new
    // fade-in, instead of dropping to the default first.
    const bool hasFine = fineChannel != (unsigned int)-1;
    // A channel that still has an envelope is left to giveWay in channelEnvelope16b. This method
    // therefore has to run before that one, which adds an envelope to the channel.
    if (channel >= numChannels || (hasFine && fineChannel >= numChannels) || engine == nullptr ||
        !activeChannels.contains(channel) || envelopes.onChannel(channel))
        return;
    const int32_t defaultValue =
        engine->getDefaultValue(channel) * 256 + (hasFine ? engine->getDefaultValue(fineChannel) : 0);
    const int32_t standing = values[channel] * 256 + (hasFine ? values[fineChannel] : 0);
    if (standing == defaultValue)
        return;
    DmxEnvelope e;
    e.channel = (int16_t)channel;
    e.fineChannel = hasFine ? (int16_t)fineChannel : (int16_t)-1;
    // The standing level becomes the target and the default the start, with the new cue's fade-in
    // as the fade-out. With a fade-in of 2000 ms, the old light leaves over the same 2000 ms in
    // which the new one arrives.
    e.startValue = defaultValue;
    e.targetValue = standing;
    e.fadeOutMs = fadeInMs;
    e.elapsedUs = startUs;
    e.frozen = cuelistState == cuelistPaused;
    envelopes.add(e);
}

void DmxEngineLayer::retargetEnvelopes()
{
    const juce::ScopedLock sl(engineCritSect);
    envelopes.retarget();
}

void DmxEngineLayer::freezeAllEnvelopes()
{
    const juce::ScopedLock sl(engineCritSect);
    // No elapsed time exceeds this limit, so every envelope is frozen.
    envelopes.freezeUpTo(std::numeric_limits<int64_t>::max());
}

void DmxEngineLayer::freezeEnvelopesUpTo(int64_t limitMs)
{
    const juce::ScopedLock sl(engineCritSect);
    envelopes.freezeUpTo(limitMs);
}

void DmxEngineLayer::unfreezeAllEnvelopes()
{
    const juce::ScopedLock sl(engineCritSect);
    envelopes.unfreezeAll();
}

void DmxEngineLayer::stepEnvelopes(double advanceUs)
{
    envelopeMix.step(envelopes, values.data(), activeChannels, advanceUs);
}

// ---------------------------------------------------------------------------------------------
// Looks and cuelist playback

void DmxEngineLayer::loadSnapshot(const SnapshotLayer& look, bool clear,
                                  std::vector<SnapshotCueTiming> timings, unsigned int fadeInMs,
                                  unsigned long long startUs)
{
    const juce::ScopedLock sl(engineCritSect);
    if (engine != nullptr)
        engine->increaseLayerPriority(this);
    if (clear)
    {
        clearAllChannels();
        envelopes.clear();
    }
    oscs.clear(); // a look brings its own

    // Without timings the whole look fades through the level. With timings the level is left
    // alone, because each channel's envelope does the fading.
    if (timings.empty())
    {
        if (fadeInMs > 0)
        {
            // With no fade running, autoFadeLayer starts from the current level and does nothing
            // when that is already the target, so the 0 has to be in place first.
            level = 0;
            autoFadeLayer(fullLevel, fadeInMs);
        }
        else
            level = fullLevel;
    }

    const auto& entries = look.channels;
    // A category without a timing of its own uses the first: with three timings, category 5 gets
    // timings[0]. Call it only when timings is not empty.
    const auto timingOf = [&](int category) -> const SnapshotCueTiming&
    { return timings[(category >= 0 && (size_t)category < timings.size()) ? (size_t)category : 0]; };

    // With timings, a pan or tilt channel and its fine channel fade as one 16-bit pair.
    std::vector<char> handled(entries.size(), 0);
    if (!timings.empty() && engine != nullptr)
    {
        constexpr int positionCategory = 1;
        enum Role
        {
            pan,
            tilt,
            finePan,
            fineTilt,
            roles
        };
        // Index of the last unpaired entry seen for each role, or -1.
        int latest[roles] = {-1, -1, -1, -1};
        const auto pairUp = [&](Role coarse, Role fine, int category)
        {
            // A pair is formed as soon as both halves have been seen, in either order, and then
            // forgotten so that the next fixture starts afresh. With the roles pan, tilt, fine
            // pan, fine tilt in a row, the third entry pairs with the first and the fourth with
            // the second.
            if (latest[coarse] < 0 || latest[fine] < 0)
                return;
            const uint32_t c = entries[(size_t)latest[coarse]], f = entries[(size_t)latest[fine]];
            const auto& t = timingOf(category);
            giveWayFromStandingLevel((unsigned)SnapshotLayer::channelOf(c),
                                     (unsigned)SnapshotLayer::channelOf(f), t.inMs, startUs);
            channelEnvelope16b((unsigned)SnapshotLayer::channelOf(c), (unsigned)SnapshotLayer::channelOf(f),
                               (unsigned char)SnapshotLayer::valueOf(c),
                               (unsigned char)SnapshotLayer::valueOf(f), t.inMs, t.holdMs, t.outMs, startUs);
            handled[(size_t)latest[coarse]] = handled[(size_t)latest[fine]] = 1;
            markAsActive((unsigned)SnapshotLayer::channelOf(c));
            markAsActive((unsigned)SnapshotLayer::channelOf(f));
            latest[coarse] = latest[fine] = -1;
        };
        for (size_t i = 0; i < entries.size(); ++i)
        {
            const auto ch = (unsigned)SnapshotLayer::channelOf(entries[i]);
            const int category = engine->getChannelCategory(ch);
            // Subcategories 1 to 4 map onto the roles 0 to 3; a subcategory of 0 gives -1 and is
            // ignored.
            const int role = engine->getChannelSubcategory(ch) - 1;
            if (category == positionCategory && role >= 0 && role < roles)
                latest[role] = (int)i;
            // A pair can only complete on the entry that has just filled a role, so the category
            // passed along is then the position category.
            pairUp(pan, finePan, category);
            pairUp(tilt, fineTilt, category);
        }
    }

    // Takes whatever was not paired above, including a pan or tilt channel whose other half is not
    // in the look; that one fades as an 8-bit channel.
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const auto ch = (unsigned)SnapshotLayer::channelOf(entries[i]);
        if (handled[i] != 0 || ch >= numChannels)
            continue;
        const auto value = (unsigned char)SnapshotLayer::valueOf(entries[i]);
        if (timings.empty() || engine == nullptr)
            values[ch] = value;
        else
        {
            const auto& t = timingOf(engine->getChannelCategory(ch));
            giveWayFromStandingLevel(ch, (unsigned int)-1, t.inMs, startUs);
            channelEnvelope8b(ch, value, t.inMs, t.holdMs, t.outMs, startUs);
        }
        // Marked only after the hand-over, because giveWayFromStandingLevel asks whether the
        // channel was driven before this look.
        markAsActive(ch);
    }

    for (const auto& osc : look.oscillators)
        addSnapshotOsc(osc);
}

void DmxEngineLayer::loadCuelist(const SnapshotCuelist& list)
{
    playback.load(list);
}

void DmxEngineLayer::updateCuelist(const SnapshotCuelist& list)
{
    playback.update(list);
}

void DmxEngineLayer::startCuelist()
{
    playback.start();
}

void DmxEngineLayer::stopCuelist()
{
    playback.stop();
}

void DmxEngineLayer::pauseCuelist()
{
    playback.pause();
}

void DmxEngineLayer::gotoNextCue(bool play)
{
    playback.gotoNext(play);
}

void DmxEngineLayer::gotoPrevCue(bool play)
{
    playback.gotoPrev(play);
}

void DmxEngineLayer::gotoCue(int index, bool play)
{
    playback.gotoCue(index, play);
}

bool DmxEngineLayer::handleEvent(TalvoEvent* event)
{
    return playback.handleEvent(event);
}

bool DmxEngineLayer::waitsForGo() const
{
    // A next cue outside the list counts as one without triggers: with three cues, a nextCue of 3
    // waits for Go.
    return cuelistState == cuelistWaitingForTrigger &&
           (nextCue < 0 || (size_t)nextCue >= cuelist.cues.size() ||
            cuelist.cues[(size_t)nextCue].triggers.empty());
}

void DmxEngineLayer::autoFadeLayer(int targetLevel, unsigned int timeMs)
{
    const juce::ScopedLock sl(engineCritSect);
    if (autoFade != nullptr)
    {
        // A fade that replaces a running one starts from the level reached so far: halfway from 0
        // to 65535 that is 32767.
        level = (int32_t)autoFade->value();
        autoFade.reset();
    }
    targetLevel = std::clamp(targetLevel, 0, (int)fullLevel);
    if (targetLevel == level)
        return;
    autoFade = std::make_unique<LayerFade>();
    autoFade->fromLevel = level;
    autoFade->toLevel = targetLevel;
    // A time of 0 is allowed: value() then gives the target at once, but the level itself changes
    // only at the next frame step.
    autoFade->durationMs = timeMs;
    autoFade->elapsedMs = 0;
}

// ---------------------------------------------------------------------------------------------
// Frame step

void DmxEngineLayer::stepLevelFade(double advanceMs)
{
    if (autoFade == nullptr)
        return;
    // Elapsed time is kept in whole milliseconds and the fraction is dropped each frame. At 24
    // frames per second 41.67 counts as 41, so a 1000 ms fade ends on its 25th frame.
    autoFade->elapsedMs = (int64_t)std::trunc((double)autoFade->elapsedMs + advanceMs);
    level = (int32_t)autoFade->value();
    // The level has already taken the final value here, so dropping the fade leaves it exactly on
    // target.
    if (autoFade->elapsedMs >= autoFade->durationMs)
        autoFade.reset();
}

void DmxEngineLayer::tick(bool rendering)
{
    if (engine == nullptr)
        return;

    // Frame time at the master speed (41666 us at 24 frames per second and 100 %).
    const double freq = engine->getEngineFreq();
    const double masterSpeed = engine->getMasterSpeed();
    // A master speed of 10000 is 100 %, and 5000 gives 20833 us per frame at the same frame rate.
    // The cuelist clock uses the floored time, the envelopes the unrounded one.
    const double frameUs = masterSpeed * 10000.0 / (freq * 100.0);
    const auto frameTimeUs = (int64_t)std::floor(frameUs);

    const juce::ScopedLock sl(engineCritSect);
    if (inactive)
        return;

    // Offsets are rebuilt from nothing each frame, so a channel stops swinging once its oscillator
    // is gone.
    std::fill(oscOffsets.begin(), oscOffsets.end(), (int16_t)0);

    // Runs before the steps below, so that oscillators and envelopes added by a cue loaded here
    // move in this same frame.
    if ((cuelistState == cuelistRunning || cuelistState == cuelistEndReached) && !cuelist.cues.empty())
        playback.sequence(rendering, frameTimeUs);

    stepOscillators();
    stepLevelFade(masterSpeed * 10.0 / (freq * 100.0));
    stepEnvelopes(frameUs);

    // An ended or stopped cuelist returns its channels to their defaults once
    // nothing moves any more; this recomputes the frame from inside the engine's
    // own computation.
    if ((cuelistState == cuelistEndReached || cuelistState == cuelistStopped) && autoFade == nullptr &&
        envelopes.empty())
        setActiveChannelsToDefaultValues();

    // The state is read again because the reset above may have changed it; a cuelist that was just
    // reset does not advance its clock. One that has reached its end keeps counting while its
    // light is still fading.
    if (cuelistState == cuelistRunning || cuelistState == cuelistEndReached)
    {
        cuelistTime += frameTimeUs;
        cueCountdown -= frameTimeUs;
    }
    playback.stepped();
}
