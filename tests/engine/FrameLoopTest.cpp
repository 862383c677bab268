/*
 * Runs the engine's frame loop, mostly on a clock the test steps by hand, and checks when frames
 * fall due, what they send and how the thread stops. The stepped clock parks the engine thread
 * inside its sleep until the test allows it on, so once n sleeps are counted, the paced frames
 * before them are done and the thread stands still. Settings can then be changed and results read
 * without racing a frame. Other tests use the steady clock, or a clock that stops the thread in
 * the middle of a frame.
 */
#include "EngineTestSupport.h"

#include "base/TermMsg.h"
#include "engine/MonitorFeed.h"
#include "support/Eventually.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <thread>

TEST(FrameTimer, PeriodsAndAbsoluteDeadlines)
{
    struct Case
    {
        double fps;
        int64_t period;
    };
    // The period is 1000000 / fps cut to whole microseconds: 24 gives 41666.67, so 41666, and
    // 23.976 gives 41708.4, so 41708.
    for (const auto& c :
         {Case{24, 41666}, Case{40, 25000}, Case{1, 1000000}, Case{25, 40000}, Case{23.976, 41708}})
        EXPECT_EQ(FrameTimer::periodForRate(c.fps), c.period) << c.fps;

    FrameTimer timer;
    timer.rebase(5000, 24);
    EXPECT_EQ(timer.nextDeadline(), 5000 + 41666);
    EXPECT_EQ(timer.nextDeadline(), 5000 + 2 * 41666);
    // Uses up deadlines 3 to 999, so the check below sees the 1000th: 41666000 us past the base, a
    // multiple of the truncated period.
    for (int i = 3; i < 1000; ++i)
        timer.nextDeadline();
    EXPECT_EQ(timer.nextDeadline(), 5000 + 1000 * 41666); // no accumulated drift
    // A re-base drops the old grid and its count, so the next deadline is one new period after the
    // new base.
    timer.rebase(7, 40);
    EXPECT_EQ(timer.nextDeadline(), 7 + 25000);
}

TEST(FrameLoop, DeadlinesStayOnTheGridWhateverTheFramesCost)
{
    auto clock = std::make_shared<SteppedClock>();
    // Empties the console text left by earlier tests, since the check at the end looks at how the
    // text starts.
    takePendingConsoleText();
    DmxEngine engine(clock);
    engine.setFixturesReady(true);
    engine.startThread();
    ASSERT_TRUE(clock->waitForSleeps(1));
    const int64_t start = 1000000; // the clock's time at the first re-base

    // The parked sleep adds the work time as it returns, so the time must be set before the frame
    // is allowed.
    clock->setWorkUs(5000);
    clock->allow(3);
    ASSERT_TRUE(clock->waitForSleeps(4));
    // The fourth sleep ends at 1166664 + 100000 = 1266664, already past deadlines five (1208330)
    // and six (1249996). Both are still asked for as they stand, and the seventh, 1291662, lies
    // ahead again. A loop that counted from the late time would leave the grid.
    clock->setWorkUs(100000); // a frame that overruns two periods
    clock->allow(1);
    ASSERT_TRUE(clock->waitForSleeps(5));
    clock->setWorkUs(0);
    clock->allow(2);
    ASSERT_TRUE(clock->waitForSleeps(7));

    const auto sleeps = clock->sleeps();
    for (size_t i = 0; i < 7; ++i)
        EXPECT_EQ(sleeps[i], start + (int64_t)(i + 1) * 41666) << i;

    const juce::String console = takePendingConsoleText();
    EXPECT_TRUE(console.startsWith("[DMX engine] Started!\n[DMX engine] DMX frame rate = 24 (defined in "
                                   "File>Preferences)\n"))
        << console;
    EXPECT_TRUE(engine.isEngineFreqApplied());
}

TEST(FrameLoop, RateChangeRebasesAndLogsAgain)
{
    auto clock = std::make_shared<SteppedClock>();
    DmxEngine engine(clock);
    engine.startThread();
    ASSERT_TRUE(clock->waitForSleeps(1));
    // Takes away the start-up lines, so that the exact comparison below sees only the text of the
    // rate change.
    takePendingConsoleText();

    engine.setEngineFreq(100); // clamped
    EXPECT_EQ(engine.getEngineFreq(), 40.0);
    // The loop is still parked in its first sleep and cannot have taken up the new rate.
    EXPECT_FALSE(engine.isEngineFreqApplied());
    // Moves the time off the old grid: 1041666 + 3333 = 1044999. The next deadline must then be
    // 1069999, one new period from the re-base and not from the last deadline.
    clock->advance(3333);
    const int64_t rebaseAt = clock->nowUs();
    clock->allow(2);
    ASSERT_TRUE(clock->waitForSleeps(3));
    const auto sleeps = clock->sleeps();
    EXPECT_EQ(sleeps[1], rebaseAt + 25000);
    EXPECT_EQ(sleeps[2], rebaseAt + 50000);
    EXPECT_EQ(takePendingConsoleText(), "[DMX engine] DMX frame rate = 40 (defined in File>Preferences)\n");

    engine.setEngineFreq(0.2);
    EXPECT_EQ(engine.getEngineFreq(), 1.0);
    engine.setEngineFreq(1.0); // the same rate: nothing to re-base
    clock->allow(1);
    ASSERT_TRUE(clock->waitForSleeps(4));
    EXPECT_EQ(clock->sleeps()[3] - clock->sleeps()[2], 1000000);
}

TEST(FrameLoop, RenderingRunsFramesWithoutSleepingOrSending)
{
    LoopbackListener listener;
    ASSERT_TRUE(listener.isBound());
    auto clock = std::make_shared<SteppedClock>();
    DmxEngine engine(clock);
    engine.setFixturesReady(true);
    engine.openOutputs({"1|ARTNET|1|" + juce::String(listener.port()) + "|127.0.0.1|0|0"}, {});
    engine.startThread();
    ASSERT_TRUE(clock->waitForSleeps(1));
    // An Art-Net DMX packet has an 18-byte header and 512 channel bytes, 530 in all. Receiving it
    // here also empties the socket for the silence check below.
    ASSERT_EQ(listener.receive().size(), 530u);

    engine.setRenderMode(true);
    // Lets the thread out of the sleep it is parked in; without this it would never get to see the
    // render mode.
    clock->allow(1);
    const int64_t before = engine.getFramesRun();
    // No more sleeps are allowed, so over 50 further frames can only run if the loop doesn't sleep
    // between them.
    EXPECT_TRUE(eventually([&] { return engine.getFramesRun() > before + 50; }));
    EXPECT_EQ(clock->sleeps().size(), 1u);
    EXPECT_TRUE(listener.receive(100).empty());

    engine.setRenderMode(false);
    ASSERT_TRUE(clock->waitForSleeps(2));
}

// Paced frames run in the real-time class where the user may have it; frames run
// back to back while rendering must not hold a core in that class.
TEST(FrameLoop, RealTimeClassOnlyWhileFramesArePaced)
{
    bool realtimeAllowed = false;
    // The probe has a thread of its own because a successful call changes the class of the thread
    // that makes it, and the test's thread must keep its class.
    std::thread probe(
        [&]
        {
            sched_param param{};
            param.sched_priority = 1;
            realtimeAllowed = pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0;
        });
    probe.join();

    // The engine thread's scheduling class, seen at each frame's time stamp.
    struct PolicyClock : SteppedClock
    {
        int64_t nowUs() override
        {
            // On Linux, 0 stands for the calling thread. The test must not call nowUs itself, or
            // it would record its own class here.
            policy = sched_getscheduler(0);
            return SteppedClock::nowUs();
        }
        std::atomic<int> policy{-1};
    };
    auto clock = std::make_shared<PolicyClock>();
    DmxEngine engine(clock);
    engine.setFixturesReady(true);
    engine.startThread();
    ASSERT_TRUE(clock->waitForSleeps(1));
    EXPECT_EQ(clock->policy.load(), realtimeAllowed ? SCHED_FIFO : SCHED_OTHER);

    engine.setRenderMode(true);
    clock->allow(1);
    const int64_t before = engine.getFramesRun();
    // Waits for several frames, so that the class read next was stamped by a rendering frame and
    // not by the last paced one.
    ASSERT_TRUE(eventually([&] { return engine.getFramesRun() > before + 5; }));
    EXPECT_EQ(clock->policy.load(), SCHED_OTHER);

    engine.setRenderMode(false);
    ASSERT_TRUE(clock->waitForSleeps(2));
    EXPECT_EQ(clock->policy.load(), realtimeAllowed ? SCHED_FIFO : SCHED_OTHER);
    engine.stopThread(2000);
}

TEST(FrameLoop, ProgramClockRunsFramesOnTime)
{
    // The steady clock at 40 frames per second: frames come, and never more than
    // one per 25 ms however long a loaded machine takes to run the first few.
    DmxEngine engine;
    engine.setFixturesReady(true);
    engine.setEngineFreq(40);
    const auto t0 = std::chrono::steady_clock::now();
    engine.startThread();
    EXPECT_TRUE(eventually([&] { return engine.getFramesRun() >= 6; }));
    // Frames are read before the time, so the count can't include a frame the measured time leaves
    // out.
    const auto frames = engine.getFramesRun();
    const auto elapsedMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
    engine.stopThread(2000);
    // The 2 covers the frame run at once on starting and the part of a period lost in the
    // division: at 130 ms, 130 / 25 + 2 = 7.
    EXPECT_LE(frames, elapsedMs / 25 + 2);
}

// The destructor stops the thread before it deletes what the thread uses: a frame
// already under way still sends its packets, then the destructor completes.
TEST(EngineShutdown, DestructorStopsTheThreadFirst)
{
    // A clock with a gate: once armed, the next time reading holds the engine thread inside its
    // frame until the test releases it. Arming is used up by that one reading, so later frames
    // pass freely.
    struct GateClock : FrameClock
    {
        int64_t nowUs() override
        {
            std::unique_lock<std::mutex> lock(mutex);
            if (armed)
            {
                armed = false;
                blocked = true;
                changed.notify_all();
                changed.wait(lock, [&] { return released; });
            }
            return now += 1000;
        }
        void sleepUntil(int64_t, const std::function<bool()>&) override
        {
            // Ignores the deadline and sleeps 1 ms of real time, so frames keep coming and one
            // soon meets the gate.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        std::mutex mutex;
        std::condition_variable changed;
        bool armed = false, blocked = false, released = false;
        int64_t now = 0;
    };

    LoopbackListener listener;
    auto clock = std::make_shared<GateClock>();
    auto engine = std::make_unique<DmxEngine>(clock);
    engine->setFixturesReady(true);
    engine->openOutputs({"1|ARTNET|1|" + juce::String(listener.port()) + "|127.0.0.1|0|0"}, {});
    engine->startThread();
    ASSERT_EQ(listener.receive().size(), 530u);

    {
        std::unique_lock<std::mutex> lock(clock->mutex);
        clock->armed = true;
        // The wait gives up the mutex, which the engine thread needs to enter nowUs and report
        // that it is blocked.
        clock->changed.wait(lock, [&] { return clock->blocked; });
    }
    // Reads away packets of earlier frames until 50 ms pass in silence, so the next one can only
    // come from the held frame.
    while (!listener.receive(50).empty())
    {
    }

    std::atomic<bool> destroyed{false};
    // The destructor has to wait for the held frame, so it runs on another thread; called here, it
    // would keep this one from opening the gate.
    std::thread destroyer(
        [&]
        {
            engine.reset();
            destroyed = true;
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(destroyed.load());
    {
        std::lock_guard<std::mutex> lock(clock->mutex);
        clock->released = true;
        clock->changed.notify_all();
    }
    EXPECT_EQ(listener.receive().size(), 530u); // the frame under way went out
    destroyer.join();
    EXPECT_TRUE(destroyed.load());
}

// Every entry point used the way the other threads use it, while the engine runs.
TEST(FrameLoop, LayersChangeWhileTheEngineRuns)
{
    DmxEngine engine;
    ChannelTables t = tablesWith({{0, 7}, {1, 1}});
    engine.setChannelTables(t);
    engine.setFixturesReady(true);
    engine.setEngineFreq(40);
    engine.startThread();

    DmxEngineLayer layer(&engine);
    {
        // The flag is written directly, so the test takes the engine's lock itself; the method
        // calls below are made without it.
        const juce::ScopedLock sl(engineCritSect);
        layer.inactive = false;
    }
    engine.addLayer(&layer);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    int i = 0;
    while (std::chrono::steady_clock::now() < until)
    {
        layer.setChannelVal(0, (unsigned)(i % 8), (unsigned char)i);
        layer.oscChannel(0, 1, oscSine, 500, 0, 300, 5000);
        layer.channelEnvelope8b(2, 200, 100, 0, 100, 0);
        engine.setGrandMaster(i % 256);
        engine.setOverrideValue(3, i % 2 == 0 ? 10 : -1);
        if (i % 50 == 0)
        {
            // The tables are swapped only while the fixtures are marked not ready, and marked
            // ready again afterwards, as the running engine goes on making frames meanwhile.
            engine.setFixturesReady(false);
            engine.setChannelTables(t);
            engine.setFixturesReady(true);
            layer.setActiveChannelsToDefaultValues();
        }
        (void)engine.getLiveOutput()->getChannelVal(0);
        (void)engine.getOutFrame();
        ++i;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    EXPECT_TRUE(eventually([&] { return engine.getFramesRun() > 2; }));
    // The layer is declared after the engine and so is destroyed first; it must leave the engine's
    // list before that.
    engine.removeLayer(&layer);
    engine.stopThread(2000);
}

TEST(FrameLoop, EachFrameReachesTheMonitorFeed)
{
    struct Sink : MonitorFrameSink
    {
        void takeFrame(const juce::uint8* frame) override
        {
            std::lock_guard<std::mutex> lock(mutex);
            last.assign(frame, frame + 4096);
            ++frames;
        }
        std::mutex mutex;
        std::vector<uint8_t> last;
        int frames = 0;
    } sink;

    auto clock = std::make_shared<SteppedClock>();
    DmxEngine engine(clock);
    engine.setFixturesReady(true);
    DmxEngineLayer layer(&engine);
    {
        const juce::ScopedLock sl(engineCritSect);
        layer.inactive = false;
    }
    layer.setChannelVal(3, 7, 123);
    engine.addLayer(&layer);
    // Attached before the thread starts, so that the first frame isn't missed, and detached before
    // the sink goes out of scope.
    MonitorFeed::instance().attach(&sink);
    engine.startThread();
    ASSERT_TRUE(clock->waitForSleeps(1));
    MonitorFeed::instance().detach(&sink);
    {
        std::lock_guard<std::mutex> lock(sink.mutex);
        // Exactly one, because the loop is parked in its first sleep and no further frame was
        // allowed.
        EXPECT_EQ(sink.frames, 1);
        ASSERT_EQ(sink.last.size(), 4096u);
        // The frame holds 8 universes of 512 bytes in a row, so universe 3, channel 7 is byte
        // 1543.
        EXPECT_EQ(sink.last[3 * 512 + 7], 123);
    }
    engine.stopThread(2000);
    engine.removeLayer(&layer);
}
