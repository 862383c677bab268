#include "engine/CuelistPlayback.h"

#include "base/TalvoEvent.h"
#include "engine/DmxEngine.h"
#include "engine/DmxEngineLayer.h"
#include "engine/EngineLocks.h"

#include <algorithm>
#include <string_view>
#include <utility>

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
    atFirstCue = positionNamed = true;
    deletedPlaying.reset();
    placeOfDeletedName.reset();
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

namespace
{
// The index of the cue at `index` of `before` in `after`, by its database id; -1 when
// it is gone. A cue without an id (never stored) is taken at the same index.
int32_t findAgain(const std::vector<SnapshotCue>& before, int32_t index,
                  const std::vector<SnapshotCue>& after)
{
    if (index < 0 || index >= (int32_t)before.size())
        return -1;
    const int32_t id = before[(size_t)index].id;
    if (id == 0)
        return index < (int32_t)after.size() ? index : -1;
    for (size_t i = 0; i < after.size(); ++i)
        if (after[i].id == id)
            return (int32_t)i;
    return -1;
}

// A cue number as the renderer writes it, "major" or "major.minor"; nothing for any
// other text.
std::optional<std::pair<int64_t, int64_t>> numberOf(const std::string& text)
{
    const auto readInt = [](std::string_view digits, int64_t& value)
    {
        bool negative = !digits.empty() && digits.front() == '-';
        if (negative)
            digits.remove_prefix(1);
        if (digits.empty() || digits.size() > 12)
            return false;
        value = 0;
        for (const char c : digits)
        {
            if (c < '0' || c > '9')
                return false;
            value = value * 10 + (c - '0');
        }
        if (negative)
            value = -value;
        return true;
    };
    const std::string_view whole(text);
    const auto dot = whole.find('.');
    int64_t major = 0, minor = 0;
    if (!readInt(whole.substr(0, dot), major))
        return std::nullopt;
    if (dot != std::string_view::npos && !readInt(whole.substr(dot + 1), minor))
        return std::nullopt;
    return std::make_pair(major, minor);
}
} // namespace

CuelistPlayback::CuePlace CuelistPlayback::placeOf(const std::vector<SnapshotCue>& cues, int32_t index)
{
    if (const auto number = numberOf(cues[(size_t)index].number))
        return {number->first, number->second};
    return {index + 1, 0};
}

int32_t CuelistPlayback::firstAtOrAfter(const std::vector<SnapshotCue>& cues, CuePlace place)
{
    for (size_t i = 0; i < cues.size(); ++i)
        if (placeOf(cues, (int32_t)i) >= place)
            return (int32_t)i;
    return -1;
}

int32_t CuelistPlayback::lastBefore(const std::vector<SnapshotCue>& cues, CuePlace place)
{
    for (auto i = (int32_t)cues.size() - 1; i >= 0; --i)
        if (placeOf(cues, i) < place)
            return i;
    return -1;
}

int32_t CuelistPlayback::nextAtPlace(CuePlace place) const
{
    return std::max(0, firstAtOrAfter(layer.cuelist.cues, place));
}

void CuelistPlayback::update(const SnapshotCuelist& list)
{
    const juce::ScopedLock sl(engineCritSect);
    const bool jumped = position() != knownPosition;
    const std::vector<SnapshotCue> before = std::move(layer.cuelist.cues);
    layer.cuelist = list;
    rebuildCueStartTimes();

    // What is on stage stays as it was loaded, whatever the state: the envelopes
    // playing run on, and the cue playing ends when its own countdown runs out. The
    // playing and the next cue are found again by identity, so that an earlier cue
    // deleted, inserted or renumbered moves neither; only cues loaded from now on (by
    // Go, a trigger or the clock) play the new data.
    const auto& cues = layer.cuelist.cues;
    const auto count = (int32_t)cues.size();
    if (count == 0)
        emptied();
    else if (atFirstCue && !jumped)
    {
        // Reset, stopped or started from there: the first cue of the list as it
        // stands comes, whatever stood first before.
        layer.currentCue = layer.nextCue = 0;
    }
    else
    {
        const int32_t oldCurrent = layer.currentCue, oldNext = layer.nextCue;
        const auto wasIn = [&](int32_t index) { return index >= 0 && index < (int32_t)before.size(); };
        // Once a cue has begun, what comes next follows from the list as it stands:
        // the cue after the playing one, the first after the last. Before that (after
        // a jump) the position names its cue, found again by id. A deleted cue, playing
        // or named, leaves its place: its number, not its neighbours of the moment, so
        // that what comes next does not hang on the order of the edits that made the
        // list.
        const bool begun = !positionNamed && !jumped;
        if (jumped)
            placeOfDeletedName.reset(); // the editor named a cue of the list it showed
        int32_t current = -1;
        if (!deletedPlaying)
        {
            current = findAgain(before, oldCurrent, cues);
            if (current < 0 && wasIn(oldCurrent))
            {
                // The cue playing was deleted: it runs on to its own end (and ends the
                // cuelist if it was to).
                deletedPlaying =
                    DeletedCue{before[(size_t)oldCurrent].finishAction, placeOf(before, oldCurrent)};
            }
        }
        // A deleted playing cue: the position stands on the cue before its place, none
        // when no cue stands before it.
        if (deletedPlaying)
            current = lastBefore(cues, deletedPlaying->place);

        int32_t next = -1;
        if (begun)
        {
            if (deletedPlaying)
                next = nextAtPlace(deletedPlaying->place);
            else
                next = current >= 0 ? (current + 1) % count : 0;
        }
        else
        {
            if (!placeOfDeletedName)
            {
                next = findAgain(before, oldNext, cues);
                if (next < 0 && wasIn(oldNext))
                    placeOfDeletedName = placeOf(before, oldNext);
            }
            // The named cue deleted: the cue now at its place, or the first after it.
            if (placeOfDeletedName)
                next = nextAtPlace(*placeOfDeletedName);
            if (next < 0)
                next = current >= 0 ? (current + 1) % count : 0;
        }
        if (current < 0 && !deletedPlaying)
            current = next - 1;
        layer.currentCue = current;
        layer.nextCue = next;

        // An ended cuelist keeps its clock until it resets.
        if (layer.cuelistState != cuelistEndReached)
        {
            if (layer.cueCountdown <= 0)
            {
                // Not begun yet: the cue starts where it now starts, plus what the
                // frame overshot its start.
                layer.cuelistTime = layer.cueStartTimes[(size_t)next] - layer.cueCountdown;
            }
            else
            {
                // The cue playing keeps its countdown; the clock stands that far
                // before the end of its span, or before the next cue's start when it
                // is gone.
                const int64_t total = layer.cueStartTimes.back() + cues.back().durationUs();
                int64_t start = 0, end = next > 0 ? layer.cueStartTimes[(size_t)next] : total;
                if (!deletedPlaying && current >= 0)
                {
                    start = layer.cueStartTimes[(size_t)current];
                    end = start + cues[(size_t)current].durationUs();
                }
                layer.cuelistTime = std::max(start, end - layer.cueCountdown);
            }
        }
        // A layer waiting for a trigger keeps waiting, now for the cue that comes
        // next: for its trigger, or for Go when it has none. No write starts a cue.
    }
    if (!jumped)
        knownPosition = position();

    if (layer.engine != nullptr)
        layer.engine->calculateFrame();
}

void CuelistPlayback::emptied()
{
    resetPosition();
    // With no cue left to come the cuelist stops where it stands: the clock stands,
    // the light on stage runs out as it was loaded and the layer resets after it. A
    // paused cuelist stays paused until Go.
    const auto state = layer.cuelistState;
    if (state != cuelistRunning && state != cuelistWaitingForTrigger && state != cuelistEndReached)
        return;
    if (state == cuelistWaitingForTrigger)
        layer.unfreezeAllEnvelopes();
    runOutWithoutStop();
}

void CuelistPlayback::runOutWithoutStop()
{
    layer.cuelistState = cuelistStopped;
    lightRunsOutAsLoaded = true;
    layer.postState(cuelistStopped);
}

void CuelistPlayback::start()
{
    const juce::ScopedLock sl(engineCritSect);
    lightRunsOutAsLoaded = false;
    if (layer.cuelist.cues.empty())
    {
        // Nothing left to play: what a pause or a wait froze runs out, the layer
        // stopped until it is out (then it resets by itself).
        layer.unfreezeAllEnvelopes();
        if (!layer.envelopes.empty())
            runOutWithoutStop();
        else
        {
            layer.cuelistState = cuelistReset;
            layer.postState(cuelistReset);
        }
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

    // Only a second Stop cuts: a list stopped by losing its cues still plays its
    // light as loaded, which this Stop fades out as the first one would.
    const bool stoppedByStop = layer.cuelistState == cuelistStopped && !lightRunsOutAsLoaded;
    lightRunsOutAsLoaded = false;
    if (stoppedByStop)
        layer.setActiveChannelsToDefaultValues();
    else if (layer.cuelistState == cuelistRunning || layer.cuelistState == cuelistEndReached ||
             layer.cuelistState == cuelistStopped)
    {
        // An ended cuelist too: left ended at its first cue, it would start again.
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

void CuelistPlayback::moveTo(int32_t next, bool play)
{
    const int32_t last = (int32_t)layer.cuelist.cues.size() - 1;
    layer.retargetEnvelopes();
    layer.nextCue = std::clamp(next, 0, last);
    layer.cueCountdown = 0;
    atFirstCue = false;
    positionNamed = true;
    placeOfDeletedName.reset();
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
    // After a cue has started, nextCue already names the one after it. The cuelist
    // editor jumps by writing the position: that names a cue too.
    const bool named = positionNamed || position() != knownPosition;
    moveTo(named ? layer.nextCue + 1 : layer.nextCue, play);
}

void CuelistPlayback::gotoPrev(bool play)
{
    const juce::ScopedLock sl(engineCritSect);
    if (layer.cuelist.cues.empty())
        return;
    // The cue before the one the position names, as `>` counts: once a cue has
    // started the one playing, as the list stands now (a deleted playing cue stands
    // where it stood: the position names the cue before it); before that, after a
    // jump, a stop or a reset, nextCue.
    if (positionNamed || position() != knownPosition)
        moveTo(layer.nextCue - 1, play);
    else
        moveTo(deletedPlaying ? layer.currentCue : layer.currentCue - 1, play);
}

void CuelistPlayback::gotoCue(int32_t index, bool play)
{
    const juce::ScopedLock sl(engineCritSect);
    if (index < 0 || index >= (int32_t)layer.cuelist.cues.size())
        return;
    cueLoaded = false; // the cue playing is no longer the one the end is tested on
    moveTo(index, play);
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
    atFirstCue = positionNamed = false;
    deletedPlaying.reset();
    placeOfDeletedName.reset();
}

void CuelistPlayback::sequence(bool rendering, int64_t frameTimeUs)
{
    const auto count = (int32_t)layer.cuelist.cues.size();
    if (position() != knownPosition)
    {
        cueLoaded = false; // a direct jump: the chosen cue is loaded whatever its finish action
        atFirstCue = false;
        positionNamed = true;
        placeOfDeletedName.reset();
    }

    // Once ended, the cuelist stays so until its fades are over and it resets, also
    // when an edit has since changed the cue it ended on.
    if (layer.cuelistState == cuelistEndReached && cueLoaded)
        return;

    if (layer.cueCountdown <= 0)
    {
        // A deleted cue still playing ends as it was stored, and stood last when no
        // cue stands at or after its place.
        const bool deleted = deletedPlaying.has_value();
        const bool atCue = cueLoaded && (deleted || (layer.currentCue >= 0 && layer.currentCue < count));
        const int32_t finish = deleted ? deletedPlaying->finishAction
                               : atCue ? layer.cuelist.cues[(size_t)layer.currentCue].finishAction
                                       : 0;
        const bool last = deleted ? firstAtOrAfter(layer.cuelist.cues, deletedPlaying->place) < 0
                                  : layer.currentCue == count - 1;
        const bool ends = atCue && (finish == 1 || (rendering && last));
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
