#include "EngineTestSupport.h"

#include "base/TermMsg.h"
#include "support/Eventually.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

// Rendering runs frames back to back at its own rate, quietly; when it ends, paced
// frames go on at the rate it leaves, from the time it ended: the deadlines missed
// while rendering are not caught up in a burst of frames.
TEST(Mk2RenderLoop, RenderingRateIsQuietAndPacingResumesFromTheEnd)
{
    auto clock = std::make_shared<SteppedClock>();
    DmxEngine engine(clock);
    engine.setFixturesReady(true);
    engine.startThread();
    ASSERT_TRUE(clock->waitForSleeps(1));
    takePendingConsoleText();

    engine.renderCuelistToMk2Show(nullptr, 40.0f, 1);
    EXPECT_EQ(engine.getEngineFreq(), 40.0);
    clock->allow(1);
    const int64_t before = engine.getFramesRun();
    ASSERT_TRUE(eventually([&] { return engine.getFramesRun() > before + 10; }));
    clock->advance(10000000);               // ten seconds of rendering
    const int64_t endedAt = clock->nowUs(); // the clock stands still until the next sleep

    engine.endRenderMode(24.0);
    ASSERT_TRUE(clock->waitForSleeps(2));
    EXPECT_EQ(engine.getEngineFreq(), 24.0);
    EXPECT_EQ(clock->sleeps()[1], endedAt + 41666);
    EXPECT_EQ(takePendingConsoleText().indexOf("frame rate"), -1);

    // All-zero frames: one record (time 0, the channel, CRC), none for the identical
    // frames after it.
    const juce::MemoryBlock image = engine.getMk2ShowImage();
    ASSERT_EQ(image.getSize(), 256u + 7);
    const auto* record = static_cast<const uint8_t*>(image.getData()) + 256;
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(record[i], 0) << i;
    engine.stopThread(2000);
}
