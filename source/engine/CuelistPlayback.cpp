#include "engine/CuelistPlayback.h"

#include "base/TalvoEvent.h"
#include "engine/DmxEngine.h"
#include "engine/DmxEngineLayer.h"
#include "engine/EngineLocks.h"

#include <algorithm>

CuelistPlayback::CuePosition CuelistPlayback::position() const
{
    return {layer.currentCue, layer.nextCue, layer.cuelistTime, layer.cueCountdown};
}

void CuelistPlayback::rebuildCueStartTimes()
{
    layer.cueStartTimes.clear();
    int64_t start = 0;
    for (const auto& cue : layer.cuelist.cues)
    {
        layer.cueStartTimes.push_back(start);
        start += cue.durationUs();
    }
}

void CuelistPlayback::resetPosition()
{
    layer.currentCue = layer.nextCue = 0;
    layer.cuelistTime = layer.cueCountdown = 0;
    cueLoaded = false;
    knownPosition = position();
}

void CuelistPlayback::load(const SnapshotCuelist& list)
{
    const juce::ScopedLock sl(engineCritSect);
    layer.cuelist = list;
    rebuildCueStartTimes();
    resetPosition();
    // What is on stage stays, but no longer holds for a cue position: it fades out
    // from where it stands as cue 0 comes in, instead of adding to cue 0.
    layer.retargetEnvelopes();
}

void CuelistPlayback::update(const SnapshotCuelist& list)
{
    const juce::ScopedLock sl(engineCritSect);
    layer.cuelist = list;
    rebuildCueStartTimes();

    // An idle layer, or one paused before its cue began, shows nothing of the cuelist
    // yet: the edit changes no light, and Go fades the cue in as it says.
    const auto& cues = layer.cuelist.cues;
    const auto state = layer.cuelistState;
    const bool idle = state == cuelistReset || state == cuelistStopped;
    if (!cues.empty() && (idle || (state == cuelistPaused && layer.cueCountdown <= 0)))
    {
        const bool jumped = position() != knownPosition;
        layer.nextCue = std::clamp(layer.nextCue, 0, (int32_t)cues.size() - 1);
        if (!idle) // where the cue now starts, plus what the frame overshot its start
            layer.cuelistTime = layer.cueStartTimes[(size_t)layer.nextCue] - layer.cueCountdown;
        if (!jumped)
            knownPosition = position();
        return;
    }

    // The cue whose span holds the present time; none past the end of the last one.
    bool found = false;
    for (size_t b = 0; b < cues.size(); ++b)
    {
        const int64_t start = layer.cueStartTimes[b], end = start + cues[b].durationUs();
        if (layer.cuelistTime < start || layer.cuelistTime >= end)
            continue;
        found = true;
        layer.currentCue = (int32_t)b;
        layer.nextCue = b + 1 < cues.size() ? (int32_t)b + 1 : 0;
        layer.cueCountdown = end - layer.cuelistTime;
        // The cue snaps in and holds for the rest of its time, then fades out as its
        // own fade-out times say. The hold is whole ms, rounded up, and the envelopes
        // start with the part of a ms that adds already elapsed: their fade-outs begin
        // on the very frame the next cue loads, in step with its fade-ins.
        const int64_t restUs = end - layer.cuelistTime;
        const int64_t holdMs = (restUs + 999) / 1000;
        auto timings = cues[b].timings;
        for (auto& t : timings)
        {
            t.inMs = 0;
            t.holdMs = (int32_t)holdMs;
        }
        layer.loadSnapshot(cues[b].layer, true, std::move(timings), 0,
                           (unsigned long long)(holdMs * 1000 - restUs));
        cueLoaded = true;
        knownPosition = position();
        break;
    }
    if (!found)
        resetPosition();

    // The envelopes write their present values without advancing, so the recomputed
    // frame shows the exchanged cue at once.
    layer.stepEnvelopes(0.0);
    if (layer.engine != nullptr)
        layer.engine->calculateFrame();
}

void CuelistPlayback::start()
{
    const juce::ScopedLock sl(engineCritSect);
    if (layer.cuelist.cues.empty())
    {
        layer.cuelistState = cuelistReset;
        layer.postState(cuelistReset);
        return;
    }
    if (layer.cuelistState == cuelistPaused || layer.cuelistState == cuelistWaitingForTrigger)
        layer.unfreezeAllEnvelopes();
    if (layer.cuelistState == cuelistReset)
    {
        resetPosition();           // the next frame step loads cue 0
        layer.retargetEnvelopes(); // a cue exchanged in while reset gives way to cue 0
    }
    layer.cuelistState = cuelistRunning;
    layer.postState(cuelistRunning);
}

void CuelistPlayback::stop()
{
    const juce::ScopedLock sl(engineCritSect);
    resetPosition();
    if (layer.cuelistState == cuelistPaused || layer.cuelistState == cuelistWaitingForTrigger)
        start();

    if (layer.cuelistState == cuelistStopped)
        layer.setActiveChannelsToDefaultValues();
    else if (layer.cuelistState == cuelistRunning)
    {
        layer.retargetEnvelopes(); // what is on stage fades out from where it stands
        layer.cuelistState = cuelistStopped;
        layer.postState(cuelistStopped);
    }
}

void CuelistPlayback::pause()
{
    const juce::ScopedLock sl(engineCritSect);
    layer.freezeAllEnvelopes();
    layer.cuelistState = cuelistPaused;
    layer.postState(cuelistPaused);
}

void CuelistPlayback::gotoCue(int32_t next, bool play)
{
    const int32_t last = (int32_t)layer.cuelist.cues.size() - 1;
    layer.retargetEnvelopes();
    layer.nextCue = std::clamp(next, 0, last);
    layer.cueCountdown = 0;
    layer.cuelistTime = layer.cueStartTimes[(size_t)layer.nextCue];
    // Not a direct jump: the cue playing stays the one the end of the cuelist is tested on.
    knownPosition = position();
    if (!play)
        pause();
    layer.postState(cuelistPositionJumped, cuelistReasonJump);
}

void CuelistPlayback::gotoNext(bool play)
{
    const juce::ScopedLock sl(engineCritSect);
    if (layer.cuelist.cues.empty())
        return;
    // After a cue has started, nextCue already names the one after it.
    gotoCue(layer.cueCountdown == 0 ? layer.nextCue + 1 : layer.nextCue, play);
}

void CuelistPlayback::gotoPrev(bool play)
{
    const juce::ScopedLock sl(engineCritSect);
    if (layer.cuelist.cues.empty())
        return;
    gotoCue(layer.nextCue - 2, play); // nextCue points one past the cue playing
}

bool CuelistPlayback::triggerMatches(const SnapshotCueTrigger& trigger, TalvoEvent* event) const
{
    if (auto* key = dynamic_cast<TalvoEventKbd*>(event))
    {
        // A cue goes on the key going down; its release would start the next one too.
        if (trigger.source != 1 || !key->pressed)
            return false;
        return key->key.matches(trigger.key);
    }
    if (auto* midi = dynamic_cast<TalvoEventMidi*>(event))
        return trigger.source == 2 && *midi == TalvoEventMidi(trigger.midi);
    if (auto* wing = dynamic_cast<TalvoEventWing*>(event))
        return trigger.source == 6 && trigger.wing != nullptr && wing->event == trigger.wing->event;
    return false;
}

bool CuelistPlayback::handleEvent(TalvoEvent* event)
{
    if (event == nullptr)
        return true;
    const juce::ScopedLock sl(engineCritSect);
    if (layer.cuelistState != cuelistWaitingForTrigger || layer.nextCue < 0 ||
        (size_t)layer.nextCue >= layer.cuelist.cues.size())
        return true;
    for (const auto& trigger : layer.cuelist.cues[(size_t)layer.nextCue].triggers)
    {
        if (triggerMatches(trigger, event))
        {
            layer.triggerReceived = true;
            start(); // the frozen envelopes resume
            return false;
        }
    }
    return true;
}

void CuelistPlayback::loadNextCue()
{
    if (layer.nextCue == 0)
        layer.cuelistTime = 0;
    if (layer.nextCue != layer.currentCue + 1)
        layer.postState(cuelistPositionJumped, cuelistReasonJump);
    layer.cuelistState = cuelistRunning;
    layer.postState(cuelistRunning);
    layer.triggerReceived = false;

    // An observer may have exchanged the cuelist during the posts.
    const auto count = (int32_t)layer.cuelist.cues.size();
    if (count == 0)
        return;
    if (layer.nextCue < 0 || layer.nextCue >= count)
        layer.nextCue = 0;
    const auto& cue = layer.cuelist.cues[(size_t)layer.nextCue];
    // The new envelopes start advanced by the part of the frame that overshot the cue change.
    layer.loadSnapshot(cue.layer, false, cue.timings, 0,
                       (unsigned long long)std::max<int64_t>(0, -layer.cueCountdown));
    layer.cueCountdown += cue.durationUs();
    layer.currentCue = layer.nextCue;
    layer.nextCue = layer.currentCue + 1 < count ? layer.currentCue + 1 : 0;
    cueLoaded = true;
}

void CuelistPlayback::sequence(bool rendering, int64_t frameTimeUs)
{
    const auto count = (int32_t)layer.cuelist.cues.size();
    if (position() != knownPosition)
        cueLoaded = false; // a direct jump: the chosen cue is loaded whatever its finish action

    if (layer.cueCountdown <= 0)
    {
        const bool atCue = cueLoaded && layer.currentCue >= 0 && layer.currentCue < count;
        const bool ends = atCue && (layer.cuelist.cues[(size_t)layer.currentCue].finishAction == 1 ||
                                    (rendering && layer.currentCue == count - 1));
        if (!ends)
            loadNextCue();
        else if (layer.cuelistState != cuelistEndReached)
        {
            // Told once; the layer resets when its fades are over.
            layer.cuelistState = cuelistEndReached;
            layer.postState(cuelistEndReached);
        }
        return;
    }

    // The last frame before a cue with triggers: wait for one of them. A standalone
    // show image has no one to press a key, so rendering never waits.
    const bool nextHasTriggers = layer.nextCue >= 0 && layer.nextCue < count &&
                                 !layer.cuelist.cues[(size_t)layer.nextCue].triggers.empty();
    if (!rendering && layer.cueCountdown <= frameTimeUs && !layer.triggerReceived && nextHasTriggers)
    {
        // Envelopes well into their fade-out run on; the rest wait with the cuelist.
        layer.envelopes.freezeUpToEndOfHoldPlus(250);
        layer.cuelistState = cuelistWaitingForTrigger;
        layer.postState(cuelistWaitingForTrigger);
    }
}
