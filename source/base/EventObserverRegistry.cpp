/*
 * One atomic pointer holds the installed registry, so threads may swap and read it; nothing here
 * deletes it.
 */
#include "base/EventObserverRegistry.h"

#include <atomic>

namespace
{
std::atomic<EventObserverRegistry*> current{nullptr};
} // namespace

EventObserverRegistry* EventObserverRegistry::install(EventObserverRegistry* registry)
{
    return current.exchange(registry);
}

EventObserverRegistry* EventObserverRegistry::installed()
{
    return current.load();
}
