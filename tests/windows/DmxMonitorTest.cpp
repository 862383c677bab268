/*
 * Checks the DMX monitor from its layout arithmetic up to windows opened and closed while another
 * thread delivers frames. A frame handed to MonitorFeed reaches the grid of the open window, which
 * keeps the universe of the current tab; the tests then read the grid's values or the pixels of a
 * snapshot. The feed is one shared instance, so window tests also check that closing leaves it
 * without a sink.
 */
#include "windows/DmxMonitor.h"
#include "support/ShellTestSupport.h"
#include "support/TestSupport.h"
#include "ui/ColourScheme.h"
#include "ui/TalvoLookAndFeel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

namespace
{
// Delivers frames at 40 fps like the engine's loop, each frame holding the
// frame number in every channel.
class FakeEngine
{
public:
    // The thread starts in the initialiser list and reads frames and stop at once, so both must
    // stay declared before it.
    FakeEngine()
        : thread(
              [this]
              {
                  std::array<juce::uint8, 4096> frame{};
                  auto next = std::chrono::steady_clock::now();
                  while (!stop.load())
                  {
                      // Runs from 1 to 255 and back to 1: count 254 gives 255, count 255 gives 1.
                      // With 0 left out, a zero in the grid means no frame has arrived.
                      frame.fill((juce::uint8)(frames.load() % 255 + 1));
                      MonitorFeed::instance().deliver(frame.data());
                      ++frames;
                      // Moving a fixed deadline on by 25 ms keeps the average at 40 fps, as the
                      // time spent in deliver does not add up.
                      next += std::chrono::microseconds(25000);
                      std::this_thread::sleep_until(next);
                  }
              })
    {
    }
    // Destroying a thread that is still joinable would end the program, so the loop is told to
    // stop and then waited for.
    ~FakeEngine()
    {
        stop = true;
        thread.join();
    }
    std::atomic<int> frames{0};

private:
    std::atomic<bool> stop{false};
    std::thread thread;
};

// The grid's colour at a cell's left end, where a bar starts.
juce::Colour pixelIn(const juce::Image& image, int channel)
{
    const auto cell = MonitorLayout::cellBounds(channel, (float)image.getWidth(), (float)image.getHeight());
    return image.getPixelAt((int)cell.getX() + 3, (int)cell.getY() + 2);
}
} // namespace

// Sixteen columns and 32 rows give steps of 800 / 16 = 50 and 640 / 32 = 20 pixels, less a gap of
// 2. Channel 512 thus starts at 15 * 50 = 750 and 31 * 20 = 620.
TEST(MonitorLayout, CellsBarsAndLabels)
{
    struct Case
    {
        int channel;
        float x, y;
    };
    const Case cases[] = {{1, 0.0f, 0.0f}, {16, 750.0f, 0.0f}, {17, 0.0f, 20.0f}, {512, 750.0f, 620.0f}};
    for (const auto& c : cases)
    {
        const auto cell = MonitorLayout::cellBounds(c.channel, 800.0f, 640.0f);
        EXPECT_FLOAT_EQ(cell.getX(), c.x) << c.channel;
        EXPECT_FLOAT_EQ(cell.getY(), c.y) << c.channel;
        EXPECT_FLOAT_EQ(cell.getWidth(), 48.0f);
        EXPECT_FLOAT_EQ(cell.getHeight(), 18.0f);
    }
    // Here the steps are fractional, 50.3125 and 20.3125, while the text box comes out in whole
    // pixels.
    const auto odd = MonitorLayout::cellBounds(18, 805.0f, 650.0f);
    EXPECT_EQ(MonitorLayout::textBox(odd), juce::Rectangle<int>(50, 20, 48, 18));
    // The width is (level + 1) / 255 of the cell, so level 255 overshoots it slightly and level 0
    // still gives about 0.19 pixels.
    EXPECT_FLOAT_EQ(MonitorLayout::barWidth(255, 48.0f), 48.0f * 256.0f / 255.0f);
    EXPECT_FLOAT_EQ(MonitorLayout::barWidth(0, 48.0f), 48.0f / 255.0f);
    EXPECT_EQ(MonitorLayout::label(7, false), "7");
    EXPECT_EQ(MonitorLayout::label(7, true), "*7*");
}

TEST(DmxMonitor, TabsChooseTheUniverseTheFeedCopies)
{
    auto* window = new DmxMonitor(nullptr);
    auto& panel = window->getPanel();
    auto& grid = panel.getGrid();
    ASSERT_EQ(panel.getNumTabs(), 8);
    EXPECT_EQ(panel.getTabNames()[0], "Univ 1");
    EXPECT_EQ(panel.getTabNames()[7], "Univ 8");
    EXPECT_EQ(panel.getTabBarDepth(), 25);
    EXPECT_EQ(grid.getUniverseIndex(), 0);
    EXPECT_TRUE(MonitorFeed::instance().hasSink());

    std::array<juce::uint8, 4096> frame{};
    // Index 9 is channel 10. Tab index 5 starts at 5 * 512 = 2560 and so finds 6 at 2569.
    for (int u = 0; u < 8; ++u)
        frame[(size_t)u * 512 + 9] = (juce::uint8)(u + 1);
    MonitorFeed::instance().deliver(frame.data());
    EXPECT_EQ(grid.getValue(10), 1);
    EXPECT_TRUE(grid.isDirty());
    // The repaint timer runs on the message loop; allow a loaded machine some slack.
    for (int waited = 0; grid.isDirty() && waited < 3000; waited += 20)
        pumpMessages(20);
    EXPECT_FALSE(grid.isDirty());

    panel.setCurrentTabIndex(5);
    EXPECT_EQ(grid.getUniverseIndex(), 5);
    EXPECT_EQ(grid.getValue(10), 1); // until the next frame
    MonitorFeed::instance().deliver(frame.data());
    EXPECT_EQ(grid.getValue(10), 6);

    bool destroyed = false;
    window->onDestroyed = [&] { destroyed = true; };
    // This destroys the window, so window, panel and grid must not be used afterwards.
    window->closeButtonPressed();
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(MonitorFeed::instance().hasSink());
    MonitorFeed::instance().deliver(frame.data()); // goes nowhere
}

TEST(DmxMonitor, PaintsLevelsAndOverrides)
{
    resetColourScheme(); // a starting palette whose colours all differ
    MonitorGrid grid;
    grid.setBounds(0, 0, 800, 640);
    // The reader gets a channel index counted from zero across the universes, and returns the
    // override level or -1 for none.
    grid.setOverrideReader([](int channel) { return channel == 512 + 2 ? 100 : -1; });
    grid.setUniverseIndex(1);
    std::array<juce::uint8, 4096> frame{};
    frame[512 + 0] = 255; // channel 1: full bar
    frame[512 + 2] = 255; // channel 3: overridden
    frame[512 + 4] = 0;   // channel 5: background only
    grid.takeFrame(frame.data());

    const auto image = grid.createComponentSnapshot(grid.getLocalBounds());
    EXPECT_EQ(pixelIn(image, 1), lightestColour);
    EXPECT_EQ(pixelIn(image, 3), complementColour);
    // The sliver of a bar at level 0 ends well before the pixel sampled 3 in from the left.
    EXPECT_EQ(pixelIn(image, 5), darkerColour);
}

TEST(DmxMonitor, GridFollowsAColourSchemeChange)
{
    TempShellHome home;
    resetColourScheme();
    auto* window = new DmxMonitor(nullptr);
    window->setSize(816, 700);
    auto& grid = window->getPanel().getGrid();
    std::array<juce::uint8, 4096> frame{};
    frame[0] = 255; // channel 1: full bar; channel 5 stays 0
    grid.takeFrame(frame.data());
    auto image = grid.createComponentSnapshot(grid.getLocalBounds());
    EXPECT_EQ(pixelIn(image, 1).getARGB(), 0xff858e9du); // the starting lightest shade
    EXPECT_EQ(pixelIn(image, 5).getARGB(), 0xff3b414au); // the starting darker shade

    // The user picks 0xffc08040 at contrast 1.5: lightest 255, 255, 144 (times 2.25,
    // clamped); darker 128, 85, 42 (divided by 1.5).
    settingsProps().setValue("guiColour", juce::String(static_cast<juce::int32>(0xffc08040u)));
    // No new frame is taken after this, so the second snapshot paints the same levels and differs
    // in colour alone.
    loadLookAndFeel(); // tells every window its look and feel changed
    image = grid.createComponentSnapshot(grid.getLocalBounds());
    EXPECT_EQ(pixelIn(image, 1).getARGB(), 0xffffff90u);
    EXPECT_EQ(pixelIn(image, 5).getARGB(), 0xff80552au);

    // The window goes before the look and feel, and the shared colours are put back for later
    // tests.
    delete window;
    deleteLookAndFeel();
    resetColourScheme();
}

TEST(DmxMonitor, OpenAndCloseWhileFramesArrive)
{
    FakeEngine engine;
    // The fixed seed repeats the same waits, 0 to 29 ms, so with frames 25 ms apart some windows
    // close before one arrives.
    std::mt19937 random(7);
    int framesSeen = 0;
    for (int i = 0; i < 200; ++i)
    {
        auto* window = new DmxMonitor(nullptr);
        window->getPanel().setCurrentTabIndex(i % 8);
        pumpMessages((int)(random() % 30));
        if (window->getPanel().getGrid().getValue(1) != 0)
            ++framesSeen;
        if (i % 2 == 0)
            window->closeButtonPressed();
        else
            delete window;
    }
    EXPECT_GT(engine.frames.load(), 40);
    EXPECT_GT(framesSeen, 20);
    EXPECT_FALSE(MonitorFeed::instance().hasSink());
}

TEST(DmxMonitor, OpenAndCloseWhileTheEngineRunsAt40Fps)
{
    DmxEngine engine;
    engine.setEngineFreq(40.0);
    engine.setOverrideValue(3, 200);
    engine.startThread();

    std::mt19937 random(11);
    juce::int64 framesTaken = 0;
    for (int i = 0; i < 200; ++i)
    {
        auto* window = new DmxMonitor(&engine);
        window->getPanel().setCurrentTabIndex(i % 8);
        pumpMessages((int)(random() % 30));
        // Counts frames instead of looking at values, since the real engine's output can be zero.
        framesTaken += window->getPanel().getGrid().getFramesTaken();
        if (i % 2 == 0)
            window->closeButtonPressed();
        else
            delete window;
    }
    // The thread must have ended before the engine leaves scope.
    engine.stopThread(3000);
    EXPECT_GT(engine.getFramesRun(), 40);
    EXPECT_GT(framesTaken, 40);
    EXPECT_FALSE(MonitorFeed::instance().hasSink());
}
