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

// Hears the cuelist state of the layers it is added to. It remembers them, so
// that going away it leaves every one of them and is never called afterwards.
//
// Callbacks come with engineCritSect held, on the thread that made the change (the
// engine thread for what the frame step posts). An observer that such a thread
// may call while it is being destroyed calls leaveAllObservables() first thing in
// its own destructor: by the time the base destructor runs, its derived part is
// gone already.
class EngineObserver
{
public:
    EngineObserver() = default;
    // A copy watches nothing until it is added somewhere.
    EngineObserver(const EngineObserver&) {}
    EngineObserver& operator=(const EngineObserver&) { return *this; }
    virtual ~EngineObserver();

    // Called with engineCritSect held: an observer must not wait here for another
    // thread that needs that lock. It may remove itself, or delete itself or
    // another observer, from inside the call.
    virtual void engineChanged(EngineObservable* layer, CuelistState state, CuelistReason reason,
                               unsigned int timeMs) = 0;

    // Removes this observer from every layer it watches.
    void leaveAllObservables();

private:
    friend class EngineObservable;
    std::vector<EngineObservable*> watched; // once per registration
};

// The list of observers of a layer, in registration order; they are not owned.
// All operations take engineCritSect.
class EngineObservable
{
public:
    EngineObservable() = default;
    EngineObservable(const EngineObservable&) = delete;
    EngineObservable& operator=(const EngineObservable&) = delete;
    virtual ~EngineObservable();

    // Appends the observer; there is no duplicate check.
    void addEngineObs(EngineObserver* observer);
    // Removes every registration of the observer; safe from inside a callback, and
    // the removed observer hears nothing more, not even the rest of that post.
    void removeEngineObs(EngineObserver* observer);

protected:
    // Observers added during a post hear the next one.
    void postEngineChange(CuelistState state, CuelistReason reason, unsigned int timeMs);

private:
    // A slot emptied during a post is null until the outermost post has finished.
    std::vector<EngineObserver*> observers;
    int postDepth = 0;
};
