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
    const bool jumped = position() != knownPosition;
    layer.cuelist = list;
    rebuildCueStartTimes();

    // What is on stage stays as it was loaded, whatever the state: the envelopes
    // playing run on, and the cue playing ends when its own countdown runs out. Only
    // cues loaded from now on (by Go, a trigger or the clock) play the new data.
    const auto& cues = layer.cuelist.cues;
    const auto count = (int32_t)cues.size();
    const auto state = layer.cuelistState;
    if (count == 0)
        resetPosition();
    else if (state == cuelistReset || state == cuelistStopped)
        layer.nextCue = std::clamp(layer.nextCue, 0, count - 1);
    else if (state != cuelistEndReached) // an ended cuelist stays ended until it resets
    {
        layer.currentCue = std::clamp(layer.currentCue, 0, count - 1);
        if (layer.cueCountdown <= 0)
        {
            // Not begun yet: the cue starts where it now starts, plus what the frame
            // overshot its start.
            layer.nextCue = std::clamp(layer.nextCue, 0, count - 1);
            layer.cuelistTime = layer.cueStartTimes[(size_t)layer.nextCue] - layer.cueCountdown;
        }
        else
        {
            if (layer.nextCue < 0 || layer.nextCue >= count)
                layer.nextCue = 0; // the cue playing is now the last one
            // The cue playing keeps its countdown; the clock stands that far before
            // the end of the cue's new span.
            const int64_t start = layer.cueStartTimes[(size_t)layer.currentCue];
            const int64_t end = start + cues[(size_t)layer.currentCue].durationUs();
            layer.cuelistTime = std::max(start, end - layer.cueCountdown);
        }
    }
    if (!jumped)
        knownPosition = position();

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
    // nextCue points one past the cue playing; past the last cue it has wrapped to
    // cue 0, and one past the last is the cue count.
    const auto count = (int32_t)layer.cuelist.cues.size();
    const int32_t onePast = layer.cueCountdown != 0 && layer.nextCue == 0 ? count : layer.nextCue;
    gotoCue(onePast - 2, play);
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

    // Once ended, the cuelist stays so until its fades are over and it resets, also
    // when an edit has since changed the cue it ended on.
    if (layer.cuelistState == cuelistEndReached && cueLoaded)
        return;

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
