#pragma once

#include "base/TalvoEventObserver.h"
#include "engine/ChannelSet.h"
#include "engine/CuelistPlayback.h"
#include "engine/DmxEnvelope.h"
#include "engine/DmxOsc.h"
#include "engine/EngineObservable.h"
#include "engine/EnvelopeList.h"
#include "engine/EnvelopeMix.h"
#include "engine/OscMap.h"
#include "engine/PlaybackRecords.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class DmxEngine;

// The running fade of a layer's level.
struct LayerFade
{
    int64_t fromLevel = 0;
    int64_t toLevel = 0;
    int64_t durationMs = 0;
    int64_t elapsedMs = 0;

    int64_t value() const
    {
        if (durationMs == 0 || elapsedMs >= durationMs)
            return toLevel;
        return fromLevel + (toLevel - fromLevel) * elapsedMs / durationMs;
    }
};

// One source of DMX values that the engine merges: engine channels 0..4095 with a
// static value, a per-frame oscillator offset and the set of channels it drives.
// The owner adds it to the engine, removes it before deleting it, and every access
// from any thread happens under engineCritSect; the members are public for that
// reason and are only touched with the lock held.
class DmxEngineLayer : public EngineObservable, public TalvoEventObserver
{
public:
    static constexpr unsigned numChannels = 4096;
    static constexpr int32_t fullLevel = 0xffff;

    explicit DmxEngineLayer(DmxEngine* engine);
    ~DmxEngineLayer() override;

    DmxEngineLayer(const DmxEngineLayer&) = delete;
    DmxEngineLayer& operator=(const DmxEngineLayer&) = delete;

    // Offered by the event handler on the message thread: false (consumed) when the
    // layer waits for a trigger of its next cue and the event is one of them.
    bool handleEvent(TalvoEvent* event) override;
    // A waiting cuelist whose next cue has no trigger to wait for (an edit took it
    // away, or added the cue without one): only Go moves it on. With engineCritSect held.
    bool waitsForGo() const;

    virtual bool isChannelActive(unsigned int channel);
    // The static value scaled by the level (for intensity channels or blend layers).
    virtual uint8_t getChannelVal(unsigned int channel);
    // Static value plus oscillator offset, scaled alike: what the merge uses.
    virtual uint8_t getDynamicChannelVal(unsigned int channel);
    // What goes out on a channel, as the value this layer would have to hold to send
    // the same: its own value where it drives the channel, else what the engine sent
    // there last (the channel's default while nothing drives it), inverted back where
    // the channel is inverted. Every editor that steps or shows a channel starts
    // from here, never from an undriven 0.
    uint8_t getOutgoingValue(unsigned int channel);

    // Universe and channel count from 0; the channel may run past 511.
    void setChannelVal(unsigned int universe, unsigned int channel, unsigned char value, bool unused = false);
    void markAsActive(unsigned int channel);
    void clearAllChannels();
    // Returns every driven channel to its default, stops all movement, puts the
    // cuelist back at its first cue as at load, posts state 0 and has the engine
    // recompute the frame.
    void setActiveChannelsToDefaultValues();

    // Oscillators.
    void oscChannel(unsigned int universe, unsigned int channel, DmxOscWaveForm waveform, unsigned int rate,
                    unsigned short phase, unsigned short amplitude, unsigned short width);
    void oscChannel_16b(unsigned int universe, unsigned int channel, unsigned int fineChannel,
                        DmxOscWaveForm waveform, unsigned int rate, unsigned short phase,
                        unsigned short amplitude, unsigned short width);
    // The layer as a record: each driven channel's static value (no oscillator
    // swing) in ascending channel order, and its oscillators as they are set up.
    SnapshotLayer snapshot() const;
    // A fresh oscillator from a loaded look, replacing any on the entry's channel.
    void addSnapshotOsc(const SnapshotOscEntry& entry);
    void restartOscs();
    void setLayerSpeed(float speed);
    void setLayerPhase(float phase);

    // Envelopes.
    // A new envelope makes the envelopes already on the same channel and fine channel
    // fade out from where they stand, in step with its fade-in. fineChannel
    // (unsigned)-1: an 8-bit envelope.
    void channelEnvelope16b(unsigned int channel, unsigned int fineChannel, unsigned char coarseValue,
                            unsigned char fineValue, int fadeInMs, int holdMs, int fadeOutMs,
                            unsigned long long startUs);
    // The cue loader's 8-bit envelope; the channel's 8-bit envelopes (fine channel -1)
    // fade out from where they stand, in step with this one's fade-in.
    void channelEnvelope8b(unsigned int channel, unsigned char value, int fadeInMs, int holdMs, int fadeOutMs,
                           unsigned long long startUs);
    void retargetEnvelopes();
    void freezeAllEnvelopes();
    // Freezes the envelopes whose elapsed time is at most limitMs.
    void freezeEnvelopesUpTo(int64_t limitMs);
    void unfreezeAllEnvelopes();

    // Cuelist playback. Every operation takes engineCritSect and posts the state
    // changes to the observers with it held.
    //
    // Loads a look: with no timings its values at once and the level faded in from 0
    // over fadeInMs (full at once with 0); with a cue's timings an envelope per
    // channel, timed by the channel's category. startUs: time already elapsed in
    // the new envelopes.
    void loadSnapshot(const SnapshotLayer& look, bool clear, std::vector<SnapshotCueTiming> timings,
                      unsigned int fadeInMs, unsigned long long startUs);
    // Takes a copy at cue 0; the state stays until startCuelist. What is on stage stays
    // too, but fades out from where it stands (with cue 0's fade-in once that loads),
    // as after a jump. For a cuelist opened or bound anew, or a layer started from
    // reset; an edit of the cuelist it plays goes through updateCuelist.
    void loadCuelist(const SnapshotCuelist& list);
    // The way every edit of the show reaches the layer's cuelist, in any state: what
    // is on stage stays as it was loaded and the state stays too; no edit starts a
    // cue. Once a cue has begun, the next one is the cue after it in the cuelist as it
    // stands (the first after the last); the cue playing runs to its own end, and the
    // cues loaded after it play the new data. A deleted playing cue runs on likewise
    // and stands after the cue that stood before it. A position a jump named is found
    // again by id (the first cue after it in the old order when it is gone); a reset
    // or stopped layer starts at the first cue of the cuelist as it stands. A wait
    // goes on waiting, for the trigger of the cue now next or for Go when it has
    // none; a cuelist left without cues stops (a paused one stays paused), its light
    // running out as loaded.
    void updateCuelist(const SnapshotCuelist& list);
    void startCuelist();
    // The first stop fades the cue out; a second one returns the channels to their
    // defaults at once.
    void stopCuelist();
    void pauseCuelist();
    // With play false the cuelist is paused at the new position. Once a cue has
    // started, the previous cue is the one before it in the cuelist as it stands.
    void gotoNextCue(bool play);
    void gotoPrevCue(bool play);
    // The cuelist editor's jump to the cue at `index` (a row of its table): the cue
    // is loaded when the cuelist runs, whatever the cue playing was to do when done.
    // With play false the cuelist is paused there.
    void gotoCue(int index, bool play);
    // Fades the level to targetLevel (0..0xffff) over the following frame steps.
    void autoFadeLayer(int targetLevel, unsigned int timeMs);

    // The frame step, called once per frame by the engine's merge; rendering: the
    // engine renders the standalone show image.
    void tick(bool rendering);

    // The merge's reading of a channel: getDynamicChannelVal's arithmetic without
    // taking the lock, which the merge already holds.
    int mergeValue(unsigned int channel, bool intensity) const
    {
        const int64_t l = (blend || intensity) ? level : fullLevel;
        // At full level the scaling is exact: x * 0xffff / 0xffff == x.
        const int64_t v = l == fullLevel
                              ? values[channel] + oscOffsets[channel]
                              : values[channel] * l / fullLevel + oscOffsets[channel] * l / fullLevel;
        return v < 0 ? 0 : (v > 255 ? 255 : (int)v);
    }

    std::array<uint8_t, numChannels> values{};
    std::array<int16_t, numChannels> oscOffsets{};
    ChannelSet activeChannels;
    SnapshotCuelist cuelist;
    OscMap oscs;
    std::unique_ptr<LayerFade> autoFade;
    EnvelopeList envelopes; // added through channelEnvelope8b / channelEnvelope16b
    int32_t level = fullLevel;
    CuelistState cuelistState = cuelistReset;
    int32_t currentCue = 0;
    int32_t nextCue = 0;
    std::vector<int64_t> cueStartTimes;
    int64_t cuelistTime = 0;
    int64_t cueCountdown = 0;
    bool inactive = true;
    bool paused = false;
    bool additive = false;
    bool blend = false;
    bool triggerReceived = false;
    float layerSpeed = 1.0f;
    float layerPhase = 0.0f;
    DmxEngine* engine = nullptr;

protected:
    void postState(CuelistState state, CuelistReason reason = cuelistReasonNone);

private:
    // Acts on the cuelist members above and posts through postState.
    friend class CuelistPlayback;
    CuelistPlayback playback;

    bool isIntensity(unsigned int channel) const;
    // The cue loader's hand-over of a level that no envelope holds any more.
    void giveWayFromStandingLevel(unsigned int channel, unsigned int fineChannel, int fadeInMs,
                                  unsigned long long startUs);
    DmxOsc& oscFor(int32_t channel, bool& created);
    // Waveform, phase, amplitude and pulse width; a rate of 0 or less keeps the current one.
    void setUpOsc(DmxOsc& osc, int32_t waveform, int32_t rateMs, int32_t phase, int32_t amplitude,
                  unsigned width);
    void stepOscillators();
    void stepLevelFade(double advanceMs);
    void stepEnvelopes(double advanceUs);

    EnvelopeMix envelopeMix;
};
