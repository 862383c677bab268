#pragma once

#include "engine/PlaybackRecords.h"

#include <compare>
#include <cstdint>
#include <optional>
#include <vector>

class DmxEngineLayer;
class TalvoEvent;

// A layer's cuelist playback: the cue sequence at each frame step, loading the next
// cue, start, stop, pause, jumps and the triggers a cue waits for. The cuelist and
// its position stay the layer's public members; this class acts on them and keeps
// only what it needs to notice a position written to them directly under the lock.
// Every operation takes engineCritSect.
class CuelistPlayback
{
public:
    explicit CuelistPlayback(DmxEngineLayer& owner) : layer(owner) {}

    CuelistPlayback(const CuelistPlayback&) = delete;
    CuelistPlayback& operator=(const CuelistPlayback&) = delete;

    void load(const SnapshotCuelist& list);
    void update(const SnapshotCuelist& list);
    void start();
    void stop();
    void pause();
    void gotoNext(bool play);
    void gotoPrev(bool play);
    // The cuelist editor's jump to a cue of its table: it names that cue, and the cue
    // playing no longer ends the cuelist, so the chosen cue is loaded whatever the
    // cue before it was to do when done. An index the cuelist does not have does nothing.
    void gotoCue(int32_t index, bool play);
    // Cue position 0, nothing loaded: as at load. Also when the layer resets by itself.
    void resetPosition();
    // False (consumed) when the layer waits for a trigger of its next cue and the
    // event is one of them.
    bool handleEvent(TalvoEvent* event);

    // The frame step's part: loads the next cue when its time has come, tells the
    // end, or waits for a trigger.
    void sequence(bool rendering, int64_t frameTimeUs);
    // Called at the end of each frame step: the position as the layer left it.
    void stepped() { knownPosition = position(); }

private:
    // The cue position as the layer itself last left it; different at the next frame
    // step means the cuelist editor jumped by writing the members directly.
    struct CuePosition
    {
        int32_t currentCue, nextCue;
        int64_t cuelistTime, cueCountdown;
        bool operator==(const CuePosition&) const = default;
    };
    CuePosition position() const;
    // An update left no cue.
    void emptied();
    // Stopped with no cue to play, not by Stop: the light on stage runs out as loaded.
    void runOutWithoutStop();
    void rebuildCueStartTimes();
    void loadNextCue();
    bool triggerMatches(const SnapshotCueTrigger& trigger, TalvoEvent* event) const;
    void moveTo(int32_t next, bool play);

    // Where a cue stands in its cuelist: its number, major then minor. A cue without
    // a number counts by its place in the list it was in.
    struct CuePlace
    {
        int64_t major = 0, minor = 0;
        auto operator<=>(const CuePlace&) const = default;
    };
    static CuePlace placeOf(const std::vector<SnapshotCue>& cues, int32_t index);
    // The index of the first cue standing at or after `place`, -1 none; of the last cue
    // standing before it, -1 none.
    static int32_t firstAtOrAfter(const std::vector<SnapshotCue>& cues, CuePlace place);
    static int32_t lastBefore(const std::vector<SnapshotCue>& cues, CuePlace place);
    // The next cue when the position names the place of a deleted cue: the cue now at
    // that place or the first after it, the first cue when none is.
    int32_t nextAtPlace(CuePlace place) const;

    DmxEngineLayer& layer;
    // The cue at currentCue has been loaded since the last start from reset, the
    // last stop and the last direct jump: the end of the cuelist is tested on it.
    bool cueLoaded = false;
    // The position names the first cue of the list as it stands (reset, stopped, or
    // started from there and nothing loaded yet), not the cue that stood first.
    bool atFirstCue = true;
    // No cue has been loaded since the position was last named (by a jump, a stop or
    // a reset): nextCue is that cue, not the one after the cue playing.
    bool positionNamed = true;
    // The cue playing deleted by an update: its finish action as stored, and the place
    // it stood at, from which the cue after it and the cue before it are counted.
    struct DeletedCue
    {
        int32_t finishAction;
        CuePlace place;
    };
    std::optional<DeletedCue> deletedPlaying;
    // The cue the position named (by a jump) deleted by an update: the position now
    // names the place it stood at, whatever is moved or deleted around it later.
    std::optional<CuePlace> placeOfDeletedName;
    // Stopped because no cue was left, not by Stop: the light still runs out as it
    // was loaded, and the first Stop fades it from where it stands.
    bool lightRunsOutAsLoaded = false;
    CuePosition knownPosition{0, 0, 0, 0};
};
