#pragma once

#include "EngineTestSupport.h"

#include <algorithm>
#include <utility>
#include <vector>

// What cuelist playback tests share: a small rig of patched channels, cue builders
// and an observer that records every post.
namespace playback
{
constexpr int dimmerCh = 10, colourCh = 11, panCh = 20, finePanCh = 21, goboCh = 30;
constexpr int generalCat = 0, positionCat = 1, colourCat = 2, goboCat = 3, dimmerCat = 7;

// One frame at 24 frames per second and master speed 100 %.
constexpr int64_t frameUs = 41666;

inline ChannelTables rigTables()
{
    ChannelTables t = tablesWith({{dimmerCh, dimmerCat},
                                  {colourCh, colourCat},
                                  {panCh, positionCat},
                                  {finePanCh, positionCat},
                                  {goboCh, goboCat}});
    t.subcategory[panCh] = 1;
    t.subcategory[finePanCh] = 3;
    t.defaultValue[goboCh] = t.heldValue[goboCh] = 40;
    return t;
}

// A cue setting the given channels, every category timed alike.
inline SnapshotCue makeCue(std::vector<std::pair<int, int>> channelValues, int inMs, int holdMs, int outMs,
                           int finishAction = 0)
{
    SnapshotCue cue;
    std::sort(channelValues.begin(), channelValues.end());
    for (auto [channel, value] : channelValues)
        cue.layer.channels.push_back(SnapshotLayer::packChannel(channel, value));
    for (int i = 0; i < SnapshotCue::numTimings; ++i)
        cue.timings[(size_t)i] = {i, inMs, holdMs, outMs, 1};
    cue.finishAction = finishAction;
    return cue;
}

inline SnapshotCuelist makeCuelist(std::vector<SnapshotCue> cues)
{
    SnapshotCuelist list;
    list.name = "List";
    list.cues = std::move(cues);
    return list;
}

struct Post
{
    int state;
    int reason;
    unsigned int timeMs;
    bool operator==(const Post&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Post& p)
{
    return os << "{" << p.state << "," << p.reason << "," << p.timeMs << "}";
}

struct Recorder : EngineObserver
{
    void engineChanged(EngineObservable*, CuelistState state, CuelistReason reason,
                       unsigned int timeMs) override
    {
        posts.push_back({state, reason, timeMs});
    }
    std::vector<int> states() const
    {
        std::vector<int> s;
        for (const auto& p : posts)
            s.push_back(p.state);
        return s;
    }
    long count(int state) const
    {
        return std::count_if(posts.begin(), posts.end(), [&](const Post& p) { return p.state == state; });
    }
    std::vector<Post> posts;
};

// An engine with the rig patched, no thread, and one playing layer on it that a
// recorder watches. Frames are stepped by hand.
struct Stage
{
    Stage() : e(rigTables())
    {
        layer.addEngineObs(&recorder);
        layer.inactive = false;
        e.engine.addLayer(&layer);
    }
    ~Stage() { e.engine.removeLayer(&layer); }

    void play(const SnapshotCuelist& list)
    {
        layer.loadCuelist(list);
        layer.startCuelist();
    }
    void frames(int n)
    {
        for (int i = 0; i < n; ++i)
            e.engine.stepFrame();
    }
    int out(int channel) const { return e.engine.getOutFrame()[(size_t)channel]; }

    ReadyEngine e;
    Recorder recorder;
    DmxEngineLayer layer{&e.engine};
};
} // namespace playback
