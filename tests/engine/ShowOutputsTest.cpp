#include "../database/DbTestSupport.h"
#include "EngineTestSupport.h"

#include "base/TermMsg.h"
#include "engine/UsbLinkConnectTask.h"
#include "support/UsbLinkEmulator.h"

#include <atomic>

// A real show file: its "DmxOutput" and "DmxRefreshRate" rows become the engine's
// outputs and frame rate.
class ShowOutputsTest : public ShowDbTest
{
};

TEST_F(ShowOutputsTest, OutputRowsOfTheShowReachAListener)
{
    LoopbackListener listener;
    ASSERT_TRUE(listener.isBound());
    db->execQuery("INSERT INTO Things (Name, Value) VALUES (?, ?)",
                  {"DmxOutput", "ARTNET|2|" + juce::String(listener.port()) + "|127.0.0.1|5|100"});
    db->execQuery("INSERT INTO Things (Name, Value) VALUES (?, ?)", {"DmxOutput", "LINK|1|0"});
    UsbLinkEmulator box;
    UsbEmulatorDiscovery found({box.path()});
    db->execQuery("INSERT INTO Things (Name, Value) VALUES (?, ?)", {"DmxRefreshRate", "33"});

    auto clock = std::make_shared<SteppedClock>();
    DmxEngine engine(clock);
    engine.setFixturesReady(true);
    takePendingConsoleText();
    engine.initialiseComms();
    EXPECT_EQ(takePendingConsoleText(), "Starting Art-Net (unicast universe 2 to node 127.0.0.1 port " +
                                            juce::String(listener.port()) +
                                            ")\nStarting Torvex DMX USB interface comms\nUsing serial FTDI "
                                            "driver\nConnected to Torvex DMX USB interface 12345\n");
    EXPECT_EQ(engine.getEngineFreq(), 33.0);

    DmxEngineLayer layer(&engine);
    {
        const juce::ScopedLock sl(engineCritSect);
        layer.inactive = false;
    }
    layer.setChannelVal(1, 9, 99);
    engine.addLayer(&layer);
    engine.startThread();
    for (int frame = 0; frame < 2; ++frame)
    {
        const auto p = listener.receive();
        ASSERT_EQ(p.size(), 530u);
        EXPECT_EQ(p[12], frame); // sequence
        EXPECT_EQ(p[13], 5);     // physical
        EXPECT_EQ(p[14] | (p[15] << 8), 101);
        EXPECT_EQ(p[18 + 9], 99);
        clock->allow(1);
    }
    engine.stopThread(2000);
    engine.removeLayer(&layer);
    EXPECT_EQ(prompts.count(), 0u);
    // The LINK row's box got the frames too.
    EXPECT_TRUE(UsbLinkEmulator::waitFor([&] { return box.frameCount(1) >= 1; }));
}

TEST_F(ShowOutputsTest, NewShowHasNoOutputsAndSaysSo)
{
    DmxEngine engine;
    engine.setEngineFreq(12);
    db->execQuery("INSERT INTO Things (Name, Value) VALUES (?, ?)", {"DmxRefreshRate", "30"});
    engine.initialiseComms();
    ASSERT_EQ(prompts.count(), 1u);
    EXPECT_EQ(prompts.requests()[0].title, "No hardware configured");
    EXPECT_EQ(engine.getEngineFreq(), 12.0); // the rate row is not read then
}

// The engine sends 8 universes: each to up to 8 Art-Net nodes, and one USB interface at
// least per universe. A show of thousands of rows (5,000 cost both programs more than
// a core) drives that many connections, in row order, and tells the user of the rest.
TEST_F(ShowOutputsTest, OutputRowsAreDrivenWithinWhatEightUniversesNeed)
{
    // Each USB output driven asks for its interface once; none is there, and the search
    // for one is not what is looked at here (it waits 5 s for an interface to appear).
    struct CountingRunner : UsbLinkConnectTask::Runner
    {
        void runConnect(UsbLinkConnectTask&) override { ++connects; }
        std::atomic<int> connects{0};
    } runner;
    auto* const previousRunner = UsbLinkConnectTask::setRunner(&runner);
    UsbEmulatorDiscovery none({});
    const juce::String artnet = "ARTNET|1|6454|127.0.0.1|0|0";
    const struct
    {
        const char* name;
        int artnetRows, linkRows;
        size_t artnetOutputs, usbOutputs;
        int leftOut;
    } cases[] = {
        {"5,000 Art-Net rows", 5000, 0, EngineOutputs::maxArtnetOutputs, 0, 5000 - 64},
        {"one Art-Net row past the bound", 65, 0, EngineOutputs::maxArtnetOutputs, 0, 1},
        {"USB rows past the bound, between Art-Net rows", 10, 20, 10, EngineOutputs::maxUsbOutputs, 12},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        db->execQuery("DELETE FROM Things WHERE Name = 'DmxOutput'");
        db->startTransaction();
        for (int i = 0; i < std::max(c.artnetRows, c.linkRows); ++i)
        {
            if (i < c.artnetRows)
                db->execQuery("INSERT INTO Things (Name, Value) VALUES (?, ?)", {"DmxOutput", artnet});
            if (i < c.linkRows)
                db->execQuery("INSERT INTO Things (Name, Value) VALUES (?, ?)", {"DmxOutput", "LINK|1|0"});
        }
        db->endTransaction();

        DmxEngine engine;
        takePendingConsoleText();
        runner.connects = 0;
        engine.initialiseComms();
        const auto console = takePendingConsoleText();
        {
            const juce::ScopedLock ol(outputsCritSect);
            EXPECT_EQ(engine.getArtnetOutputs().size(), c.artnetOutputs);
            EXPECT_EQ(engine.getUsbOutputs().size(), c.usbOutputs);
        }
        EXPECT_EQ(runner.connects, (int)c.usbOutputs);
        EXPECT_TRUE(console.contains("Error: " + juce::String(c.leftOut) +
                                     " DMX output connections were left out: at most 64 Art-Net nodes and 8 "
                                     "USB interfaces are driven"))
            << console.getLastCharacters(300);
        engine.killComms();
    }
    UsbLinkConnectTask::setRunner(previousRunner);
}
