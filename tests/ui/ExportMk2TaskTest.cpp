#include "ui/ExportMk2Task.h"

#include "rendering/FakeMk2ShowMemory.h"
#include "rendering/Mk2TestSupport.h"

#include <atomic>

using ExportMk2TaskTest = Mk2Test;

// The download the way the export window runs it: a modal progress window titled for
// it, the export on the window's worker thread.
TEST_F(ExportMk2TaskTest, RunsTheExportBehindAProgressWindow)
{
    patch(dimmer8, 0, 0, 1);
    patched();
    const CuelistModel cuelist = cuelistOf({{200, 0.0f, 0.05f, 0.1f}}, {1});
    FakeMk2ShowMemory memory;
    Mk2Export::Settings settings;
    settings.cuelistId = cuelist.id;

    ExportMk2Task task(memory, settings, engine);
    ASSERT_NE(task.getAlertWindow(), nullptr);
    EXPECT_EQ(task.getAlertWindow()->getName(), "Download cuelist to LINK Mk2");
    EXPECT_TRUE(task.runThread(juce::Thread::Priority::normal));
    EXPECT_EQ(task.getResult(), Mk2Export::done);
    EXPECT_FALSE(task.wasCancelled());
    EXPECT_EQ(task.getImageSize(), 256u + 4 * 7);
    EXPECT_EQ(task.getMemoryCapacity(), memory.capacity);
    EXPECT_EQ(memory.writtenOffsets, (std::vector<int>{0, 256}));
    EXPECT_EQ(memory.bytes[136], 1); // one channel
}

// The window's cancel button stops a long render; the box is left as it was.
TEST_F(ExportMk2TaskTest, CancelButtonStopsTheRender)
{
    patch(dimmer8, 0, 0, 1);
    patched();
    // An hour's hold: rendering it takes seconds, while the timer below fires at once.
    const CuelistModel cuelist = cuelistOf({{200, 0.0f, 3600.0f, 0.0f}}, {1});
    FakeMk2ShowMemory memory;
    Mk2Export::Settings settings;
    settings.cuelistId = cuelist.id;
    ExportMk2Task task(memory, settings, engine);

    struct CancelWhenRendering : juce::Timer
    {
        CancelWhenRendering(ExportMk2Task& t, DmxEngine* e) : task(t), engine(e) { startTimer(20); }
        void timerCallback() override
        {
            if (!engine->isRenderMode())
                return;
            stopTimer();
            task.getAlertWindow()->triggerButtonClick(TRANS("Cancel"));
        }
        ExportMk2Task& task;
        DmxEngine* engine;
    } canceller(task, engine);

    EXPECT_FALSE(task.runThread(juce::Thread::Priority::normal));
    EXPECT_TRUE(task.wasCancelled());
    EXPECT_FALSE(engine->isRenderMode());
    EXPECT_TRUE(memory.erasedBlocks.empty());
    EXPECT_TRUE(memory.writtenOffsets.empty());
}

// A cancel while the cuelist is still being converted: the window waits for the
// worker, which ends by itself before the next cue (no render, no box touched).
TEST_F(ExportMk2TaskTest, CancelWhileConvertingEndsTheWorkerByItself)
{
    patch(dimmer8, 0, 0, 1);
    patched();
    std::vector<Mk2Test::CueSpec> cues(20, {200, 0.0f, 1.0f, 0.0f});
    const CuelistModel cuelist = cuelistOf(cues, {1});
    FakeMk2ShowMemory memory;
    Mk2Export::Settings settings;
    settings.cuelistId = cuelist.id;

    // The worker starts converting only once Cancel was pressed, so the cancel
    // lands in the conversion whatever the machine's load.
    struct LateTask : ExportMk2Task
    {
        using ExportMk2Task::ExportMk2Task;
        void run() override
        {
            while (!threadShouldExit())
                wait(5);
            ExportMk2Task::run();
            finished = true;
        }
        std::atomic<bool> finished{false};
    } task(memory, settings, engine);

    struct CancelAtOnce : juce::Timer
    {
        explicit CancelAtOnce(ExportMk2Task& t) : task(t) { startTimer(20); }
        void timerCallback() override
        {
            if (!task.isThreadRunning())
                return;
            stopTimer();
            task.getAlertWindow()->triggerButtonClick(TRANS("Cancel"));
        }
        ExportMk2Task& task;
    } canceller(task);

    EXPECT_FALSE(task.runThread(juce::Thread::Priority::normal));
    EXPECT_TRUE(task.finished);
    EXPECT_FALSE(task.isThreadRunning());
    EXPECT_TRUE(task.wasCancelled());
    EXPECT_FALSE(engine->isRenderMode());
    EXPECT_EQ(memory.queries, 0);
    EXPECT_TRUE(memory.erasedBlocks.empty());
    EXPECT_TRUE(memory.writtenOffsets.empty());
}
