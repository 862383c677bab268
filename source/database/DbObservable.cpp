#include "database/DbObservable.h"

#include <algorithm>

void DbObservable::addObs(DbObserver* observer)
{
    observers.push_back(observer);
}

void DbObservable::deleteObs(DbObserver* observer)
{
    const auto it = std::find(observers.begin(), observers.end(), observer);
    if (it == observers.end())
        return;
    const size_t removed = static_cast<size_t>(it - observers.begin());
    observers.erase(it);
    // Keep running deliveries on the same next observer: one that removes itself
    // must not make its neighbour be skipped, and a removed one is never called.
    for (size_t* position : deliveryPositions)
        if (removed < *position)
            --*position;
}

void DbObservable::deliver(const char* table, int id, DbChangeType type)
{
    size_t next = 0;
    deliveryPositions.push_back(&next);
    struct PositionGuard
    {
        std::vector<size_t*>& positions;
        ~PositionGuard() { positions.pop_back(); }
    } guard{deliveryPositions};

    // The length is read again after each call: an observer added now is called too.
    while (next < observers.size())
    {
        DbObserver* observer = observers[next];
        ++next;
        observer->dbChanged(table, id, type);
    }
}

void DbObservable::notifyObs(const char* table, int id, DbChangeType type)
{
    if (holdCount <= 0)
    {
        pending.clear(); // changes remembered earlier are dropped
        deliver(table, id, type);
        return;
    }
    PendingChange change{table != nullptr ? table : "", id, type};
    const auto same = std::find_if(pending.begin(), pending.end(),
                                   [&](const PendingChange& p) { return p.table == change.table; });
    if (same != pending.end())
    {
        // A finished change of the table is never reported as an interim one.
        if (same->type == dbChangeComplete)
            change.type = dbChangeComplete;
        pending.erase(same);
    }
    pending.push_back(std::move(change));
}

void DbObservable::deliverPending()
{
    // Taken off before delivery, so that a change an observer makes meanwhile is kept
    // (and delivered at once, as no hold is up then).
    const std::vector<PendingChange> changes = std::move(pending);
    pending.clear();
    for (const auto& change : changes)
        deliver(change.table.c_str(), change.id, change.type);
}

void DbObservable::lowerHold()
{
    --holdCount;
    if (holdCount <= 0)
    {
        holdCount = 0;
        deliverPending();
    }
}
