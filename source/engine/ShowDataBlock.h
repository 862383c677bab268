#pragma once

#include "engine/DmxEngineLayer.h"
#include "engine/PlaybackRecords.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class DmxEngine;

// The show control's cues and cuelists, registered with the engine by show-data id.
// Each id gets a layer of its own that the registry owns; the show-control window
// runs and stops the ids. Cue ids and cuelist ids are separate key spaces.
//
// Used from the message thread only; the layer list and the layers change under
// engineCritSect. Levels are 0..0xffff, times in ms.
class ShowDataBlock
{
public:
    explicit ShowDataBlock(DmxEngine& engine);
    ~ShowDataBlock();

    ShowDataBlock(const ShowDataBlock&) = delete;
    ShowDataBlock& operator=(const ShowDataBlock&) = delete;

    // Registers a look (again): a new layer on top of the engine's list, holding the
    // look, inactive, its level at 0 when it will fade in. A layer registered under
    // the id before is deleted, so its observers hear cuelistLayerDestroyed.
    // Returns the layer for the caller's observer.
    DmxEngineLayer* addShowDataCue(int id, const SnapshotLayer& look, unsigned int fadeInMs,
                                   unsigned int fadeOutMs);
    // Fades the cue's level to `level` over its fade-in time and raises its layer.
    void runShowDataCue(int id, bool additive, bool blend, unsigned int level);
    // Fades the cue's level to 0 over its fade-out time, or at once.
    void stopShowDataCue(int id, bool additive, bool blend, bool immediate);
    // Stores the edited look and exchanges its values in the id's layer as they stand:
    // the layer's level, and a fade of it under way, go on, so the new values show from
    // where the light stands. Its effects run on in phase (see takeOscillators). A
    // channel the look no longer holds is handed back to what lies under it as a stop
    // of the look would hand it back: it goes on fading out with the look's fade-out
    // time (or the fade-out under way), just below the look's layer.
    void updateShowDataCue(int id, const SnapshotLayer& look);
    // Takes what the id's look plays off the output at once, the channels a save handed
    // back included: the levels go to 0 and the frame is recomputed, so the channels
    // it drove are held at 0 before the layers retire.
    void cutShowDataCue(int id);
    // New fade times for the id's look, taken by its next run or stop; what plays now
    // goes on as it is.
    void setShowDataCueFades(int id, unsigned int fadeInMs, unsigned int fadeOutMs);

    // Registers a cuelist (again) on a new, inactive layer; it is loaded when run.
    DmxEngineLayer* addShowDataCuelist(int id, const SnapshotCuelist& list);
    // Stores the edited cuelist and exchanges it in the layer while it plays.
    void updateShowDataCuelist(int id, const SnapshotCuelist& list);
    // Starts a reset or stopped cuelist from cue 0; a running, paused or waiting one
    // keeps going. In every case sets the level at once and raises the layer.
    void runShowDataCuelist(int id, bool additive, bool blend, unsigned int level);
    void stopShowDataCuelist(int id, bool additive, bool blend);

    // Empties the registry when the show-control window closes: every layer returns
    // its channels to their defaults, leaves the engine and is deleted.
    void clear();

    // The layer registered under the id, or null.
    DmxEngineLayer* getCueLayer(int id) const;
    DmxEngineLayer* getCuelistLayer(int id) const;

    // The stored copies, as the ids were last registered or updated.
    std::map<int32_t, SnapshotLayer> looks;
    std::map<int32_t, SnapshotCuelist> cuelists;
    std::map<int32_t, uint32_t> fadeInTimes;
    std::map<int32_t, uint32_t> fadeOutTimes;

private:
    using LayerMap = std::map<int32_t, std::unique_ptr<DmxEngineLayer>>;

    DmxEngineLayer* registerLayer(LayerMap& map, int id);
    void dropLayer(LayerMap& map, int id);
    static DmxEngineLayer* find(const LayerMap& map, int id);

    // Channels a save took out of a playing look, on a layer of their own that fades
    // them out as the look's stop would and retires.
    struct HandBack
    {
        int32_t id;
        std::unique_ptr<DmxEngineLayer> layer;
    };
    void handBack(int id, DmxEngineLayer& from, const ChannelSet& released);
    // The hand-backs of the id (every id when -1); only the retired ones, or all.
    void dropHandBacks(int id, bool retiredOnly);
    void takeOscillators(DmxEngineLayer& layer, const std::vector<SnapshotOscEntry>& entries);

    DmxEngine& engine;
    LayerMap cueLayers;
    LayerMap cuelistLayers;
    std::vector<HandBack> handBacks;
};
