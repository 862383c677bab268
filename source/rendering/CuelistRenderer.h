#pragma once

#include "database/CuelistModel.h"
#include "engine/PlaybackRecords.h"
#include "rendering/LookRenderer.h"

#include <functional>

class DmxEngine;

// Turns a cuelist into the record an engine layer plays: every cue in playback
// order with its look rendered afresh (also when several cues share a look), its
// name and number text, nine category timings, finish action, and its keyboard,
// MIDI and wing triggers. Other trigger sources never reach playback and are left
// out. A failed read leaves what an empty read gives; the render reports nothing.
class CuelistRenderer
{
public:
    // The engine the looks' scratch layers are made for; by default DmxEngine::instance().
    explicit CuelistRenderer(DmxEngine* engine = nullptr);

    // `stop`, when given, is asked before each cue: true ends the render there, with
    // the cues rendered so far.
    SnapshotCuelist renderCuelist(const CuelistModel& cuelist, const std::function<bool()>& stop = {});

private:
    SnapshotCue renderCue(const CueModel& cue);
    static void addTriggers(SnapshotCue& record, const CueModel& cue);

    LookRenderer looks;
};
