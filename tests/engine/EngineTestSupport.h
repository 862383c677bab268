#pragma once

#include "engine/DmxEngine.h"
#include "engine/EngineLocks.h"
#include "engine/LiveOutputLayer.h"

#include <juce_core/juce_core.h>

#include <condition_variable>
#include <mutex>
#include <vector>

// A UDP listener on 127.0.0.1 with a free port.
class LoopbackListener
{
public:
    LoopbackListener() : socket(false) { bound = socket.bindToPort(0, "127.0.0.1"); }

    int port() const { return socket.getBoundPort(); }
    bool isBound() const { return bound; }

    // The next datagram, or an empty vector after the timeout.
    std::vector<uint8_t> receive(int timeoutMs = 2000)
    {
        if (socket.waitUntilReady(true, timeoutMs) != 1)
            return {};
        std::vector<uint8_t> buffer(2048);
        const int n = socket.read(buffer.data(), (int)buffer.size(), false);
        if (n <= 0)
            return {};
        buffer.resize((size_t)n);
        return buffer;
    }

private:
    juce::DatagramSocket socket;
    bool bound = false;
};

// Channel tables with the given categories on some channels, everything else 0.
inline ChannelTables tablesWith(std::initializer_list<std::pair<int, int>> categories)
{
    ChannelTables t;
    for (auto [channel, category] : categories)
        t.category[(size_t)channel] = category;
    return t;
}

// Every state a layer reports, in order.
struct LayerStateRecorder : EngineObserver
{
    void engineChanged(EngineObservable*, CuelistState state, CuelistReason, unsigned int) override
    {
        states.push_back(state);
    }
    std::vector<int> states;
};

// An engine whose tables are installed and ready, with no thread running.
struct ReadyEngine
{
    explicit ReadyEngine(const ChannelTables& tables = ChannelTables())
    {
        engine.setChannelTables(tables);
        engine.setFixturesReady(true);
    }
    DmxEngine engine;
};

// A layer that plays, on an engine with no thread.
struct PlayingLayer
{
    explicit PlayingLayer(const ChannelTables& t = ChannelTables()) : e(t), layer(&e.engine)
    {
        layer.inactive = false;
    }
    ReadyEngine e;
    DmxEngineLayer layer;
};

// A clock the test drives: sleeping jumps straight to the deadline (plus the
// simulated work time of the next frame), and each frame must be let through.
class SteppedClock : public FrameClock
{
public:
    int64_t nowUs() override
    {
        std::lock_guard<std::mutex> lock(mutex);
        return now;
    }

    void sleepUntil(int64_t deadlineUs, const std::function<bool()>& shouldStop) override
    {
        std::unique_lock<std::mutex> lock(mutex);
        deadlines.push_back(deadlineUs);
        if (deadlineUs > now)
            now = deadlineUs;
        changed.notify_all();
        // Sliced, so a stop request is seen without a notification.
        while (!(allowed > 0 || shouldStop()))
            changed.wait_for(lock, std::chrono::milliseconds(5));
        if (allowed > 0)
            --allowed;
        now += workUs;
    }

    // Lets n more frames run.
    void allow(int n)
    {
        std::lock_guard<std::mutex> lock(mutex);
        allowed += n;
        changed.notify_all();
    }

    // Waits until the loop has slept count times in all.
    bool waitForSleeps(size_t count, int timeoutMs = 5000)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                [&] { return deadlines.size() >= count; });
    }

    void wakeForStop()
    {
        std::lock_guard<std::mutex> lock(mutex);
        changed.notify_all();
    }

    std::vector<int64_t> sleeps()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return deadlines;
    }

    void setWorkUs(int64_t us)
    {
        std::lock_guard<std::mutex> lock(mutex);
        workUs = us;
    }

    void advance(int64_t us)
    {
        std::lock_guard<std::mutex> lock(mutex);
        now += us;
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    int64_t now = 1000000;
    int64_t workUs = 0;
    int allowed = 0;
    std::vector<int64_t> deadlines;
};
