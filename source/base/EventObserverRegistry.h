#pragma once

#include "base/TalvoEventObserver.h"

// Where engine layers sign up to be offered input events while they wait for a cue
// trigger. The event handler implements it and the program installs it at start;
// while none is installed a new layer is simply not offered events.
class EventObserverRegistry
{
public:
    virtual ~EventObserverRegistry() = default;

    // The observer is asked before those added earlier.
    virtual void addObs(TalvoEventObserver* observer) = 0;
    // Removes the newest occurrence; an observer never added changes nothing.
    virtual void deleteObs(TalvoEventObserver* observer) = 0;

    // Installs the registry (null for none) and returns the one it replaces.
    static EventObserverRegistry* install(EventObserverRegistry* registry);
    static EventObserverRegistry* installed();
};
