#pragma once

#include <juce_core/juce_core.h>

#include <mutex>

// Receives each merged frame (4096 engine channels) on the engine thread.
class MonitorFrameSink
{
public:
    virtual ~MonitorFrameSink() = default;
    virtual void takeFrame(const juce::uint8* frame) = 0;
};

// The hand-off between the engine's frame loop and the DMX output window. The
// engine delivers every frame here; the window attaches its grid and detaches it
// before it is destroyed. Once detach returns, no delivery is running into the
// sink or can start, so the window may go. Lock order: engineCritSect, then this.
class MonitorFeed
{
public:
    static MonitorFeed& instance();

    void attach(MonitorFrameSink* sink);
    void detach(MonitorFrameSink* sink);
    // Engine thread, right after a frame was computed.
    void deliver(const juce::uint8* frame);
    bool hasSink();

private:
    std::mutex lock;
    MonitorFrameSink* current = nullptr;
};
