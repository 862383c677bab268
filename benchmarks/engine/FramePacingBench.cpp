#include "engine/DmxEngine.h"

#include <benchmark/benchmark.h>

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace
{
// The program's clock, noting how late each frame's wait returns after its deadline
// and how the engine thread is scheduled. Written by the engine thread only, read
// once the thread has stopped.
class LatenessClock : public FrameClock
{
public:
    LatenessClock() { latenessUs.reserve(1000); }

    int64_t nowUs() override { return steady.nowUs(); }

    void sleepUntil(int64_t deadlineUs, const std::function<bool()>& shouldStop) override
    {
        if (latenessUs.empty())
        {
            realtime = sched_getscheduler(0) == SCHED_FIFO || sched_getscheduler(0) == SCHED_RR;
            niceValue = getpriority(PRIO_PROCESS, (id_t)gettid());
        }
        steady.sleepUntil(deadlineUs, shouldStop);
        if (!shouldStop())
            latenessUs.push_back(steady.nowUs() - deadlineUs);
    }

    std::vector<int64_t> latenessUs;
    bool realtime = false;
    int niceValue = 0;

private:
    SteadyFrameClock steady;
};

// One spinning thread per core for as long as it lives.
class BusyCores
{
public:
    BusyCores()
    {
        const unsigned n = std::max(1u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < n; ++i)
            threads.emplace_back(
                [this]
                {
                    uint64_t x = 1;
                    while (!stop.load(std::memory_order_relaxed))
                        x = x * 6364136223846793005ull + 1442695040888963407ull;
                    sink.fetch_add(x, std::memory_order_relaxed);
                });
    }
    ~BusyCores()
    {
        stop = true;
        for (auto& t : threads)
            t.join();
    }
    unsigned count() const { return (unsigned)threads.size(); }

private:
    std::atomic<bool> stop{false};
    std::atomic<uint64_t> sink{0};
    std::vector<std::thread> threads;
};

double percentile(std::vector<int64_t> sorted, double p)
{
    if (sorted.empty())
        return 0;
    std::sort(sorted.begin(), sorted.end());
    const auto rank = (size_t)std::ceil(p * (double)sorted.size());
    return (double)sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
}
} // namespace

// The engine thread's frame loop at 40 frames per second for three seconds beside
// one busy thread per core: how late the frames start after their deadlines.
static void BM_FramePacingUnderLoad(benchmark::State& state)
{
    for (auto _ : state)
    {
        BusyCores busy;
        auto clock = std::make_shared<LatenessClock>();
        {
            DmxEngine engine(clock);
            engine.setFixturesReady(true);
            engine.setEngineFreq(40);
            engine.startThread();
            std::this_thread::sleep_for(std::chrono::seconds(3));
            engine.stopThread(2000);
        }
        const auto& late = clock->latenessUs;
        state.counters["frames"] = (double)late.size();
        state.counters["busy_threads"] = busy.count();
        state.counters["p50_late_us"] = percentile(late, 0.50);
        state.counters["p99_late_us"] = percentile(late, 0.99);
        state.counters["max_late_us"] =
            late.empty() ? 0.0 : (double)*std::max_element(late.begin(), late.end());
        state.counters["realtime"] = clock->realtime ? 1 : 0;
        state.counters["nice"] = clock->niceValue;
    }
}
BENCHMARK(BM_FramePacingUnderLoad)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
