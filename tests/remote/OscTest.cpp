#include "base/TermMsg.h"
#include "database/DbTestSupport.h"
#include "database/ThingModel.h"
#include "engine/DmxEngineLayer.h"
#include "engine/EngineLocks.h"
#include "engine/UdpSender.h"
#include "remote/OscBytes.h"
#include "remote/OscCommands.h"
#include "remote/OscDatagramCases.h"
#include "remote/OscSend.h"
#include "remote/RemoteTestSupport.h"
#include "remote/TalvoEventHandler.h"
#include "support/OscDump.h"
#include "support/OscListener.h"
#include "support/RequiredTool.h"

#include <cmath>
#include <limits>
#include <mutex>

namespace
{
juce::OSCMessage message(const juce::String& address, float v)
{
    return juce::OSCMessage(juce::OSCAddressPattern(address), v);
}
} // namespace

class OscCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sender.configure(true, "127.0.0.1", listener.port());
        ASSERT_TRUE(sender.isConnected());
    }

    void receive(const juce::OSCMessage& m) { OscCommands::handleMessage(m, &sc, &sender); }

    FakeShowControl sc;
    OscListener listener;
    OscSend sender;
};

TEST_F(OscCommandsTest, MasterControls)
{
    receive(message("/sc/gm", 1.0f));
    receive(message("/sc/gm/extra", 0.0f));
    receive(juce::OSCMessage(juce::OSCAddressPattern("/sc/gm"), 1));          // an integer
    receive(juce::OSCMessage(juce::OSCAddressPattern("/sc/gm"), 1.0f, 1.0f)); // two arguments
    receive(juce::OSCMessage(juce::OSCAddressPattern("/sc/gm")));             // none
    receive(message("/xx/gm", 1.0f));
    receive(message("/sc", 1.0f));
    EXPECT_EQ(sc.grandMasterFader, (std::vector<double>{255.0, 0.0}));

    receive(message("/sc/tempo", 120.0f));
    receive(message("/sc/speed", 2.0f));
    EXPECT_EQ(sc.speedFader, (std::vector<double>{10000.0, 20000.0}));

    for (const float v : {0.5f, 0.6f})
        for (const char* a : {"/sc/tap", "/sc/sync", "/sc/reset"})
            receive(message(a, v));
    EXPECT_EQ(sc.taps, 1);
    EXPECT_EQ(sc.resyncs, 1);
    EXPECT_EQ(sc.resets, 1);

    OscCommands::handleMessage(message("/sc/gm", 1.0f), nullptr, &sender); // window closed
    EXPECT_EQ(sc.grandMasterFader.size(), 2u);
}

TEST_F(OscCommandsTest, NonFiniteValuesAreRefused)
{
    // The largest floats are finite, but 10000 times them is not.
    for (const float v :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
          -std::numeric_limits<float>::infinity(), 1.7e38f, -std::numeric_limits<float>::max()})
        for (const char* a : {"/sc/gm", "/sc/speed", "/sc/tempo", "/sc/fade/run/1/1", "/sc/btn/speed/1/1/1"})
            receive(message(a, v));
    EXPECT_TRUE(sc.grandMasterFader.empty());
    EXPECT_TRUE(sc.speedFader.empty());
    EXPECT_TRUE(sc.faderValues.empty());
}

TEST_F(OscCommandsTest, EventButtonsAndSnapshotsByPageRowAndColumn)
{
    // 2 pages of 2 rows × 3 columns: page 1 row 1 column 1 is cell 0, page 2 row 2
    // column 3 cell 11.
    sc.filledButtons = {{0, true}, {3, true}, {11, true}};
    sc.filledSnapshots = {{0, true}};
    receive(message("/sc/btn/run/1/1/1", 1.0f));
    receive(message("/sc/btn/run/1/1/1", 0.99f));
    receive(message("/sc/btn/run/2/2/3", 1.0f));
    receive(message("/sc/snap/run/1/1/1", 1.0f));
    EXPECT_EQ(sc.buttonStates, (std::vector<std::pair<int, bool>>{{0, true}, {0, false}, {11, true}}));
    EXPECT_EQ(sc.snapshotStates, (std::vector<std::pair<int, bool>>{{0, true}}));

    // Empty cells and cells outside the grid are answered with 0 on the address as
    // the numbers were read. Column 4 of row 1 would be cell 3 (row 2, column 1) if
    // only the flat index were checked.
    receive(message("/sc/btn/run/1/1/2", 1.0f));
    receive(message("/sc/btn/run/01/1/2", 1.0f));
    receive(message("/sc/btn/run/x/1/1", 1.0f));
    receive(message("/sc/btn/run/1/1/4", 1.0f));
    receive(message("/sc/btn/run/1/3/1", 1.0f));
    receive(message("/sc/snap/run/1/2/2", 1.0f));
    EXPECT_EQ(sc.buttonStates.size(), 3u);
    EXPECT_EQ(listener.waitFor(6),
              juce::StringArray({"/sc/btn/run/1/1/2 0", "/sc/btn/run/1/1/2 0", "/sc/btn/run/0/1/1 0",
                                 "/sc/btn/run/1/1/4 0", "/sc/btn/run/1/3/1 0", "/sc/snap/run/1/2/2 0"}));
}

TEST_F(OscCommandsTest, FadersAndLayerSpeedAndPhase)
{
    DmxEngine engine;
    DmxEngineLayer buttonLayer(&engine), faderLayer(&engine);
    sc.buttonLayers[1] = &buttonLayer;
    sc.faderLayers[5] = &faderLayer; // page 2, fader 2 of 4
    receive(message("/sc/fade/run/2/2", 1.0f));
    receive(message("/sc/fade/run/3/1", 1.0f)); // only 2 pages
    receive(message("/sc/fade/run/1/5", 1.0f)); // only 4 faders a page
    receive(message("/sc/fade/run/0/1", 1.0f));
    receive(message("/sc/fade/speed/2/2", 2.0f));
    receive(message("/sc/fade/phase/2/2", 0.25f));
    receive(message("/sc/btn/speed/1/1/2", 0.5f));
    receive(message("/sc/btn/phase/1/1/2", 0.75f));
    receive(message("/sc/btn/speed/1/2/-1", 3.0f));
    EXPECT_EQ(sc.faderValues, (std::vector<std::pair<int, double>>{{5, 255.0}}));
    const juce::ScopedLock sl(engineCritSect);
    EXPECT_EQ(faderLayer.layerSpeed, 2.0f);
    EXPECT_EQ(faderLayer.layerPhase, 0.25f);
    EXPECT_EQ(buttonLayer.layerSpeed, 0.5f);
    EXPECT_EQ(buttonLayer.layerPhase, 0.75f);
    EXPECT_TRUE(listener.waitFor(1, 200).isEmpty()) << "faders are never answered";
}

TEST_F(OscCommandsTest, SenderLabels)
{
    sender.send("/a", 0.25f);
    sender.send("/b", 1.0f, "Go");
    sender.sendWithPercentLbl("/c", 0.5f, 1);
    sender.sendWithPercentLbl("/d", 0.5f, 0);
    sender.sendWithPercentLbl("/e", 0.999f, 0);
    sender.sendString("/f", juce::String::fromUTF8("Bühne"));
    EXPECT_EQ(listener.waitFor(10),
              juce::StringArray(juce::Array<juce::String>{
                  "/a 0.25", "/b 1", "/b/label Go", "/c 0.5", "/c/label 50.0%", "/d 0.5", "/d/label 50%",
                  "/e 0.999", "/e/label 99%", juce::String::fromUTF8("/f Bühne")}));

    sender.configure(false, "127.0.0.1", listener.port());
    EXPECT_FALSE(sender.isConnected());
    sender.send("/g", 1.0f);
    EXPECT_EQ(listener.waitFor(11, 200).size(), 10);
}

TEST(OscSendLoopback, AHostOffTheLoopbackIsRefused)
{
    ASSERT_TRUE(UdpSender::loopbackOnly()) << "run the tests with OMBRA_LOOPBACK_ONLY=1";
    OscSend sender;
    sender.configure(true, "10.20.30.40", 9000);
    EXPECT_FALSE(sender.isConnected());
    sender.configure(true, "", 9000);
    EXPECT_FALSE(sender.isConnected());
}

// OSC settings of an open show, and real datagrams through the handler.
class OscInputTest : public ShowDbTest
{
protected:
    void SetUp() override
    {
        ShowDbTest::SetUp();
        targets.showControl.engine = &engine;
        ThingModel things;
        things.setIntThing("OscOn", 1);
        things.setIntThing("OscIn", 0); // any free port
        things.setIntThing("OscOut", listener.port());
        things.setStringThing("OscOutAdd", "127.0.0.1");
    }

    void TearDown() override
    {
        handler.reset();
        OscSend::deleteInstance();
        ShowDbTest::TearDown();
    }

    DmxEngine engine;
    FakeTargets targets;
    OscListener listener;
    std::unique_ptr<TalvoEventHandler> handler = std::make_unique<TalvoEventHandler>(targets, &engine);
};

TEST_F(OscInputTest, ADatagramMovesTheGrandMasterAndSwitchingOffStopsBothEnds)
{
    handler->initialise();
    const int port = handler->getOscInputPort();
    ASSERT_GT(port, 0);
    ASSERT_TRUE(OscSend::getIfExists() != nullptr && OscSend::getIfExists()->isConnected());

    juce::OSCSender controller;
    ASSERT_TRUE(controller.connect("127.0.0.1", port));
    ASSERT_TRUE(controller.send(message("/sc/gm", 0.5f)));
    EXPECT_TRUE(pumpUntil([&] { return engine.getGrandMaster() == 127; }));

    // A bundle: its message, then the nested bundle's, in order.
    juce::OSCBundle inner;
    inner.addElement(message("/sc/reset", 1.0f));
    juce::OSCBundle outer;
    outer.addElement(message("/sc/gm", 1.0f));
    outer.addElement(inner);
    ASSERT_TRUE(controller.send(outer));
    EXPECT_TRUE(pumpUntil([&] { return targets.showControl.resets == 1; }));
    EXPECT_EQ(engine.getGrandMaster(), 255);

    // An empty cell is answered through the show's sender.
    ASSERT_TRUE(controller.send(message("/sc/btn/run/1/1/1", 1.0f)));
    EXPECT_TRUE(pumpUntil([&] { return listener.waitFor(1, 0).size() == 1; }));
    EXPECT_EQ(listener.waitFor(1), juce::StringArray({"/sc/btn/run/1/1/1 0"}));

    ThingModel().setIntThing("OscOn", 0);
    handler->initialise();
    EXPECT_EQ(handler->getOscInputPort(), 0);
    EXPECT_FALSE(OscSend::getIfExists()->isConnected());
    controller.send(message("/sc/gm", 0.0f));
    pumpUntil([] { return false; }, 200);
    EXPECT_EQ(engine.getGrandMaster(), 255);
}

// Any bytes may arrive from the network: each malformed datagram is dropped before
// anything reads it as OSC, and the receiver goes on to act on the next message.
TEST_F(OscInputTest, MalformedDatagramsAreDroppedAndTheNextMessageIsActedOn)
{
    handler->initialise();
    const int port = handler->getOscInputPort();
    ASSERT_GT(port, 0);

    juce::DatagramSocket peer(false);
    for (const auto& c : malformedOscDatagrams())
        EXPECT_EQ(peer.write("127.0.0.1", port, c.bytes.data(), (int)c.bytes.size()), (int)c.bytes.size())
            << c.what;
    const auto valid = OscBytes::message("/sc/gm", ",f", OscBytes::f32(0.5f));
    ASSERT_EQ(peer.write("127.0.0.1", port, valid.data(), (int)valid.size()), (int)valid.size());
    EXPECT_TRUE(pumpUntil([&] { return engine.getGrandMaster() == 127; }));
    // Datagrams are handled in the order they came: a reset read from a malformed one
    // would have arrived before the grand master.
    EXPECT_EQ(targets.showControl.resets, 0);
}

TEST_F(OscInputTest, APortThatCannotBeBoundLeavesOscInputOff)
{
    ThingModel().setIntThing("OscIn", 70000);
    handler->initialise();
    EXPECT_EQ(handler->getOscInputPort(), 0);
}

// Other OSC software understands us: liblo's command-line tools send to the input
// and receive what the output answers.
TEST_F(OscInputTest, LibloToolsSendToTheInputAndReceiveTheOutput)
{
    OMBRA_REQUIRE_TOOL(juce::File("/usr/bin/oscsend").existsAsFile() &&
                           juce::File("/usr/bin/oscdump").existsAsFile(),
                       "liblo-tools (oscsend, oscdump) is not installed");
    int dumpPort = 0;
    {
        juce::DatagramSocket probe;
        ASSERT_TRUE(probe.bindToPort(0, "127.0.0.1"));
        dumpPort = probe.getBoundPort();
    }
    ThingModel().setIntThing("OscOut", dumpPort);
    OscDump dump(dumpPort);
    handler->initialise();
    const int port = handler->getOscInputPort();
    ASSERT_GT(port, 0);

    auto oscsend = [&](const juce::String& address, const juce::String& value)
    {
        juce::ChildProcess send;
        ASSERT_TRUE(
            send.start(juce::StringArray{"oscsend", "127.0.0.1", juce::String(port), address, "f", value}));
        send.waitForProcessToFinish(5000);
    };
    oscsend("/sc/gm", "0.5");
    EXPECT_TRUE(pumpUntil([&] { return engine.getGrandMaster() == 127; }));

    // An empty cell is answered through the output, where oscdump is listening.
    ASSERT_TRUE(dump.waitUntilListening());
    oscsend("/sc/btn/run/1/1/1", "1");
    EXPECT_TRUE(dump.waitForText("/sc/btn/run/1/1/1")) << dump.printed();
}

// A stored address longer than Preferences accepts (a show written by hand or by
// another program) is cut to that length when read: the console line naming it stays
// short, and the sender is simply not connected.
TEST_F(OscInputTest, AStoredAddressIsHeldToWhatPreferencesAccept)
{
    const struct
    {
        const char* name;
        juce::String address;
        bool connects;
    } cases[] = {
        {"1 MB", juce::String::repeatedString("a", 1 << 20), false},
        {"just past the limit", juce::String::repeatedString("b", OscSend::maxAddressLength + 1), false},
        {"the loopback", "127.0.0.1", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ThingModel().setStringThing("OscOutAdd", c.address);
        OscSend::deleteInstance();
        takePendingConsoleText();
        EXPECT_EQ(OscSend::instance()->isConnected(), c.connects);
        const auto console = takePendingConsoleText();
        EXPECT_TRUE(console.startsWith(c.connects ? "[OSC] Transmitting to " : "[OSC] Failed to connect to "))
            << console.substring(0, 100);
        EXPECT_LE(console.length(), OscSend::maxAddressLength + 40);
    }
}
