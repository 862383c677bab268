#pragma once

#include "database/DbObservable.h"

#include <juce_events/juce_events.h>

#include <functional>

// Keeps a view of the patched fixtures current: signed up with the open show while
// it lives, it runs `sync` on a change to them, at once on the message thread and
// soon after from any other thread.
class PatchedFixturesWatch : public DbObserver, private juce::AsyncUpdater
{
public:
    explicit PatchedFixturesWatch(std::function<void()> sync);
    ~PatchedFixturesWatch() override;

    PatchedFixturesWatch(const PatchedFixturesWatch&) = delete;
    PatchedFixturesWatch& operator=(const PatchedFixturesWatch&) = delete;

    void dbChanged(const char* table, int id, DbChangeType type) override;

private:
    void handleAsyncUpdate() override { sync(); }

    std::function<void()> sync;
};
