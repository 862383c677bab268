#pragma once

#include <cstdint>
#include <vector>

// Playback state of a layer's cuelist as posted to its observers.
enum CuelistState : int32_t
{
    cuelistReset = 0,
    cuelistRunning = 1,
    cuelistPaused = 3,
    cuelistWaitingForTrigger = 4,
    cuelistEndReached = 5,
    cuelistStopped = 6,
    cuelistLayerDestroyed = 7, // posted only
    cuelistPositionJumped = 8  // posted only
};

// 1 with cuelistPositionJumped, 0 with every other state.
enum CuelistReason : int32_t
{
    cuelistReasonNone = 0,
    cuelistReasonJump = 1
};

class EngineObservable;

class EngineObserver
{
public:
    virtual ~EngineObserver() = default;

    // Called with engineCritSect held, on the thread that made the change: an
    // observer must not wait here for another thread that needs that lock.
    virtual void engineChanged(EngineObservable* layer, CuelistState state, CuelistReason reason,
                               unsigned int timeMs) = 0;
};

// Observers are not owned and cannot be removed: an observer lives as long as the
// layers it watches, or until it has been told cuelistLayerDestroyed.
class EngineObservable
{
public:
    virtual ~EngineObservable() = default;

    void addEngineObs(EngineObserver* observer) { observers.push_back(observer); }

protected:
    void postEngineChange(CuelistState state, CuelistReason reason, unsigned int timeMs);

    std::vector<EngineObserver*> observers;
};
