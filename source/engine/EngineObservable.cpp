/*
 * Links observers and observables through pointers kept on both sides under engineCritSect, so
 * whichever is destroyed first unhooks itself from the other. While a post runs, removal only
 * blanks the list entry, keeping indices valid; the outermost post erases the blanks.
 */
#include "engine/EngineObservable.h"

#include "engine/EngineLocks.h"

#include <algorithm>

EngineObserver::~EngineObserver()
{
    leaveAllObservables();
}

void EngineObserver::leaveAllObservables()
{
    const juce::ScopedLock sl(engineCritSect);
    // removeEngineObs() erases the entry from watched, which lets the loop end.
    while (!watched.empty())
        watched.back()->removeEngineObs(this);
}

EngineObservable::~EngineObservable()
{
    const juce::ScopedLock sl(engineCritSect);
    for (auto* o : observers)
        if (o != nullptr)
            std::erase(o->watched, this);
    observers.clear();
}

void EngineObservable::addEngineObs(EngineObserver* observer)
{
    if (observer == nullptr)
        return;
    const juce::ScopedLock sl(engineCritSect);
    // Duplicates are kept: an observer added twice is called twice per post, and one removal drops
    // both entries.
    observers.push_back(observer);
    observer->watched.push_back(this);
}

void EngineObservable::removeEngineObs(EngineObserver* observer)
{
    if (observer == nullptr)
        return;
    const juce::ScopedLock sl(engineCritSect);
    std::erase(observer->watched, this);
    if (postDepth > 0)
        std::replace(observers.begin(), observers.end(), observer, (EngineObserver*)nullptr);
    else
        std::erase(observers, observer);
}

void EngineObservable::postEngineChange(CuelistState state, CuelistReason reason, unsigned int timeMs)
{
    const juce::ScopedLock sl(engineCritSect);
    ++postDepth;
    // By index and re-read each time: a callback may add, remove or delete observers.
    const size_t count = observers.size();
    // The count is fixed beforehand, so an observer added by a callback is not called in this
    // pass.
    for (size_t i = 0; i < count; ++i)
        if (auto* o = observers[i])
            o->engineChanged(this, state, reason, timeMs);
    if (--postDepth == 0)
        std::erase(observers, (EngineObserver*)nullptr);
}
