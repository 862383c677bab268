/*
 * Guards one sink pointer with a mutex that stays held during takeFrame, so a sink must not call
 * back into the feed from there.
 */
#include "engine/MonitorFeed.h"

MonitorFeed& MonitorFeed::instance()
{
    static MonitorFeed feed;
    return feed;
}

void MonitorFeed::attach(MonitorFrameSink* sink)
{
    std::lock_guard<std::mutex> guard(lock);
    current = sink;
}

void MonitorFeed::detach(MonitorFrameSink* sink)
{
    std::lock_guard<std::mutex> guard(lock);
    // A sink already replaced by a later attach leaves the newer one alone.
    if (current == sink)
        current = nullptr;
}

void MonitorFeed::deliver(const juce::uint8* frame)
{
    std::lock_guard<std::mutex> guard(lock);
    if (current != nullptr)
        current->takeFrame(frame);
}

bool MonitorFeed::hasSink()
{
    std::lock_guard<std::mutex> guard(lock);
    return current != nullptr;
}
