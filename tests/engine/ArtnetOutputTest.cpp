/*
 * Checks Art-Net output from single header bytes up to the running engine, reading the packets
 * back on a loopback UDP listener. The lower tests parse a row into a record, give it to an
 * ArtnetComms and send frames by hand. The upper ones pass rows to openOutputs and look at the
 * console text, the prompts, the refresh rate or the packets. Console text is one shared buffer,
 * so a test empties it before the call whose text it compares. Where the engine thread runs, a
 * stepped clock holds it between frames, which lets a test count packets exactly.
 */
#include "EngineTestSupport.h"

#include "base/TermMsg.h"
#include "support/ScriptedPrompts.h"
#include "support/UsbLinkEmulator.h"

#include <gtest/gtest.h>

namespace
{
juce::String artnetRow(int id, int mask, int port, const char* address, int physical, int start)
{
    return juce::String(id) + "|ARTNET|" + juce::String(mask) + "|" + juce::String(port) + "|" + address +
           "|" + juce::String(physical) + "|" + juce::String(start);
}

// Spells the packet out byte by byte instead of calling ArtnetComms::writeHeader, so a mistake
// there cannot hide in the expectation. `data` must point to at least 512 bytes. The universe goes
// low byte first, the length (0x02, 0x00 = 512) high byte first.
std::vector<uint8_t> expectedPacket(uint8_t sequence, int physical, int universe, const uint8_t* data)
{
    const uint8_t header[18] = {'A',
                                'r',
                                't',
                                '-',
                                'N',
                                'e',
                                't',
                                0,
                                0x00,
                                0x50,
                                0,
                                14,
                                sequence,
                                (uint8_t)(physical & 0xff),
                                (uint8_t)(universe & 0xff),
                                (uint8_t)((universe >> 8) & 0xff),
                                0x02,
                                0x00};
    std::vector<uint8_t> p(530);
    std::copy(header, header + 18, p.begin());
    std::copy(data, data + 512, p.begin() + 18);
    return p;
}

// A frame with a recognisable pattern in every universe.
std::array<uint8_t, 4096> patternFrame()
{
    std::array<uint8_t, 4096> f{};
    // i * 7 alone repeats every 256 bytes, which would make all eight universes alike. Adding i /
    // 512 shifts each universe by its index: universe 0 starts with 0, universe 1 with 3584 + 1,
    // cut to 1.
    for (size_t i = 0; i < f.size(); ++i)
        f[i] = (uint8_t)(i * 7 + i / 512);
    return f;
}

struct Sent
{
    int sequence, universe, physical;
};

// Stops at the first read that is not a full 530-byte packet, so a lost packet shows as a shorter
// list. Callers must check the size before indexing. Surplus packets stay in the listener.
std::vector<Sent> sendAndReceive(ArtnetComms& artnet, LoopbackListener& listener, const uint8_t* frame,
                                 size_t expectedPackets)
{
    artnet.sendFrame(frame);
    std::vector<Sent> got;
    for (size_t i = 0; i < expectedPackets; ++i)
    {
        const auto p = listener.receive();
        if (p.size() != 530)
            break;
        got.push_back({p[12], p[14] | (p[15] << 8), p[13]});
    }
    return got;
}
} // namespace

TEST(ArtDmxPacket, HeaderBytes)
{
    ArtnetComms::Packet p{};
    // Physical is cut to its low byte: 300 - 256 = 44.
    ArtnetComms::writeHeader(p.data(), 0xab, 300);
    ArtnetComms::writeUniverse(p.data(), 0x1234);
    const uint8_t header[18] = {'A',  'r', 't', '-',  'N', 'e',  't',  0, 0x00,
                                0x50, 0,   14,  0xab, 44,  0x34, 0x12, 2, 0};
    EXPECT_TRUE(std::equal(header, header + 18, p.begin()));
}

TEST(ArtnetOutput, MasksStartUniversesPhysicalAndSequence)
{
    LoopbackListener listener;
    ASSERT_TRUE(listener.isBound());
    const auto frame = patternFrame();

    struct Case
    {
        const char* what;
        juce::String row;
        // Each set mask bit sends universe start + bit, cut to 16 bits: mask 6 from 15 gives 16
        // and 17, and 65535 + 1 becomes 0.
        std::vector<int> universes; // per frame, in order
        int physical;
    };
    const int port = listener.port();
    // A row that ends after the address reads as physical 0, start 0. Only mask bits 0 to 7 select
    // a universe, so 0x101 sends one packet.
    const Case cases[] = {
        {"mask 0x81 from 10", artnetRow(1, 0x81, port, "127.0.0.1", 0, 10), {10, 17}, 0},
        {"wrap past 65535", artnetRow(2, 0x03, port, "127.0.0.1", 0, 65535), {65535, 0}, 0},
        {"physical 300 sends 44", artnetRow(3, 0x04, port, "127.0.0.1", 300, 0), {2}, 44},
        {"older seven-field form", "4|ARTNET|1|" + juce::String(port) + "|127.0.0.1", {0}, 0},
        {"mask 6 from 15", artnetRow(5, 6, port, "127.0.0.1", 0, 15), {16, 17}, 0},
        {"bits above 7 ignored", artnetRow(6, 0x100 | 0x01, port, "127.0.0.1", 0, 0), {0}, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto record = DmxOutputRecord::read(c.row);
        ArtnetComms artnet(record);
        artnet.open();
        for (int frameNo = 0; frameNo < 2; ++frameNo)
        {
            const auto got = sendAndReceive(artnet, listener, frame.data(), c.universes.size());
            ASSERT_EQ(got.size(), c.universes.size());
            for (size_t i = 0; i < got.size(); ++i)
            {
                EXPECT_EQ(got[i].universe, c.universes[i]);
                EXPECT_EQ(got[i].physical, c.physical);
                // The counter still advances by one per packet: with two universes the first frame
                // carries 0 and 0, the second 2 and 2.
                EXPECT_EQ(got[i].sequence, (int)(frameNo * c.universes.size())); // shared within a frame
            }
        }
        // The cases share one listener, so a surplus packet would otherwise be read as the next
        // case's first.
        EXPECT_TRUE(listener.receive(20).empty());
    }
}

TEST(ArtnetOutput, SequenceWrapsAfter255)
{
    LoopbackListener listener;
    ArtnetComms artnet(DmxOutputRecord::read(artnetRow(1, 1, listener.port(), "127.0.0.1", 0, 0)));
    artnet.open();
    // One packet at 255 takes the counter round to 0, which is sent like any other value and not
    // skipped.
    artnet.sequence = 255;
    const auto frame = patternFrame();
    EXPECT_EQ(sendAndReceive(artnet, listener, frame.data(), 1).at(0).sequence, 255);
    EXPECT_EQ(sendAndReceive(artnet, listener, frame.data(), 1).at(0).sequence, 0);
}

// The whole road: a show's output row, a layer with values, the engine thread,
// packets on a UDP listener, frame after frame.
TEST(ArtnetOutput, EngineSendsEveryFrameToTheListener)
{
    LoopbackListener listener;
    ASSERT_TRUE(listener.isBound());
    auto clock = std::make_shared<SteppedClock>();
    DmxEngine engine(clock);
    engine.setChannelTables(tablesWith({{0, 7}}));
    engine.setFixturesReady(true);

    takePendingConsoleText();
    // The console counts universes from 1 by mask bit (bits 0 and 7 read 1,8), while the packets
    // carry 10 and 17, counted from the start universe.
    engine.openOutputs({artnetRow(1, 0x81, listener.port(), "127.0.0.1", 3, 10)}, {"2|40"});
    EXPECT_EQ(takePendingConsoleText(), "Starting Art-Net (unicast universe 1,8 to node 127.0.0.1 port " +
                                            juce::String(listener.port()) + ")\n");
    EXPECT_EQ(engine.getEngineFreq(), 40.0);

    DmxEngineLayer layer(&engine);
    {
        const juce::ScopedLock sl(engineCritSect);
        layer.inactive = false;
    }
    // Universe and channel count from 0 here, so (7, 511) is the last of the frame's 4096 bytes
    // and leaves in the packet for universe 17.
    layer.setChannelVal(0, 0, 255);
    layer.setChannelVal(0, 511, 22);
    layer.setChannelVal(7, 0, 33);
    layer.setChannelVal(7, 511, 44);
    engine.addLayer(&layer);
    // Only channel 0 follows the grand master: 255 * 128 / 255 = 128. The 22, 33 and 44 go out as
    // set.
    engine.setGrandMaster(128);

    engine.startThread();
    std::array<uint8_t, 512> u1{}, u8{};
    u1[0] = 128; // a dimmer under the grand master
    u1[511] = 22;
    u8[0] = 33;
    u8[511] = 44;
    for (int frame = 0; frame < 3; ++frame)
    {
        SCOPED_TRACE(frame);
        EXPECT_EQ(listener.receive(), expectedPacket((uint8_t)(2 * frame), 3, 10, u1.data()));
        EXPECT_EQ(listener.receive(), expectedPacket((uint8_t)(2 * frame), 3, 17, u8.data()));
        clock->allow(1);
    }
    engine.stopThread(2000);
    // The engine was given the layer's address, and the layer is destroyed before the engine, so
    // it has to be taken out first.
    engine.removeLayer(&layer);
}

TEST(ArtnetOutput, BroadcastAndBadOctetsDecideBroadcast)
{
    struct Case
    {
        juce::String row;
        const char* line;
    };
    // An octet outside 0 to 255 turns the whole address into a broadcast. Mask 0 still opens an
    // output, with an empty universe list that leaves two spaces in the text.
    const Case cases[] = {
        {"1|ARTNET|1|6454|255.255.255.255|0|0", "Starting Art-Net (broadcast universe 1 to port 6454)"},
        {"2|ARTNET|3|6454|2.0.0.256|0|0", "Starting Art-Net (broadcast universe 1,2 to port 6454)"},
        {"3|ARTNET|1|6454|2.-1.0.10|0|0", "Starting Art-Net (broadcast universe 1 to port 6454)"},
        {"4|ARTNET|0|6454|255.255.255.255|0|0", "Starting Art-Net (broadcast universe  to port 6454)"},
        {"5|ARTNET|3|6454|2.0.0.10|0|0",
         "Starting Art-Net (unicast universe 1,2 to node 2.0.0.10 port 6454)"},
        {"6|ARTNET|0|6454|2.0.0.10|0|0", "Starting Art-Net (unicast universe  to node 2.0.0.10 port 6454)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.row);
        DmxEngine engine;
        takePendingConsoleText();
        engine.openOutputs({c.row}, {});
        EXPECT_EQ(takePendingConsoleText(), juce::String(c.line) + "\n");

        const juce::ScopedLock ol(outputsCritSect);
        ASSERT_EQ(engine.getArtnetOutputs().size(), 1u);
        const auto& artnet = *engine.getArtnetOutputs()[0];
        const bool broadcast = juce::String(c.line).contains("broadcast");
        EXPECT_EQ(artnet.nodeAddress, broadcast ? "255.255.255.255" : "2.0.0.10");
        EXPECT_EQ(artnet.getSender()->isBroadcastEnabled(), broadcast);
        // Nothing but loopback leaves this machine: the sender refuses, logging once.
        ASSERT_TRUE(UdpSender::loopbackOnly());
        EXPECT_FALSE(artnet.getSender()->admit(artnet.nodeAddress, artnet.port));
        EXPECT_FALSE(artnet.getSender()->admit(artnet.nodeAddress, artnet.port));
        EXPECT_EQ(takePendingConsoleText(), "[UDP] Not sending to " + artnet.nodeAddress +
                                                ":6454 (OMBRA_LOOPBACK_ONLY=1, not a loopback address)\n");
    }
}

TEST(ArtnetOutput, RowsThatOpenNothing)
{
    // The USB rows open USB drivers (to a box on a pseudo-terminal here), no Art-Net.
    UsbLinkEmulator box;
    // Declared before the engine, so that the emulated box and its discovery outlive the outputs
    // opened on them.
    UsbEmulatorDiscovery found({box.path()});
    DmxEngine engine;
    takePendingConsoleText();
    // The last three rows open nothing: an empty kind, an ARTNET row that ends before its address,
    // and an unknown kind.
    engine.openOutputs({"1|LINK|1|0", "2|LINK2|6|0|1", "3|", "4|ARTNET|1|6454", "5|SOMETHING"}, {});
    const juce::ScopedLock ol(outputsCritSect);
    EXPECT_TRUE(engine.getArtnetOutputs().empty());
    EXPECT_EQ(engine.getUsbOutputs().size(), 2u);
    EXPECT_FALSE(takePendingConsoleText().contains("Art-Net"));
}

TEST(ArtnetOutput, TwoRowsToOneNodeSendTwice)
{
    LoopbackListener listener;
    auto clock = std::make_shared<SteppedClock>();
    DmxEngine engine(clock);
    engine.setFixturesReady(true);
    const auto row = artnetRow(1, 1, listener.port(), "127.0.0.1", 0, 0);
    engine.openOutputs({row, row}, {});
    engine.startThread();
    EXPECT_EQ(listener.receive().size(), 530u);
    EXPECT_EQ(listener.receive().size(), 530u);
    // The clock was never stepped, so both packets belong to one frame, one from each row, and no
    // third may follow.
    EXPECT_TRUE(listener.receive(50).empty());
    engine.stopThread(2000);

    // Opening again closes the old connections first.
    engine.openOutputs({row}, {});
    const juce::ScopedLock ol(outputsCritSect);
    EXPECT_EQ(engine.getArtnetOutputs().size(), 1u);
    // The earlier connections had already sent a packet each, so 0 shows that this one is new.
    EXPECT_EQ(engine.getArtnetOutputs()[0]->sequence, 0);
}

TEST(ArtnetOutput, NoRowsShowsTheBoxEveryTimeAndKeepsTheRate)
{
    ScriptedPrompts prompts;
    DmxEngine engine;
    // 30 differs from the row's 10, so the last check proves that a rate row is ignored when there
    // are no output rows.
    engine.setEngineFreq(30);
    for (int i = 0; i < 2; ++i)
        engine.openOutputs({}, {"1|10"});
    ASSERT_EQ(prompts.count(), 2u);
    const auto box = prompts.requests()[0];
    EXPECT_EQ(box.title, "No hardware configured");
    EXPECT_EQ(box.text,
              "No DMX output connections are defined for this show - no DMX data will be transmitted! "
              "Open the Preferences window, and define at least one Art-Net or USB DMX Link output.");
    EXPECT_EQ(box.buttons, juce::StringArray("OK"));
    EXPECT_EQ(box.icon, PromptRequest::Icon::none);
    EXPECT_EQ(engine.getEngineFreq(), 30.0);
}

TEST(ArtnetOutput, RefreshRateRow)
{
    auto clock = std::make_shared<SteppedClock>();
    DmxEngine engine(clock);
    engine.startThread();
    // By its first sleep the thread has applied the starting rate. The clock is not stepped again,
    // so a rate changed later stays unapplied.
    ASSERT_TRUE(clock->waitForSleeps(1));
    ASSERT_TRUE(engine.isEngineFreqApplied());
    // Mask 0 sends no universe, yet the row counts as an output.
    const juce::String row = "1|ARTNET|0|6454|127.0.0.1|0|0";

    struct Case
    {
        const char* rateRow;
        double rate;
        bool applied;
    };
    // Rates are held to 1 to 40, so 0 gives 1 and 100 gives 40, but text that is no number leaves
    // the rate alone. The order matters: after the first real change the flag stays false, so the
    // untouched cases come first.
    const Case cases[] = {
        {"9|24", 24, true},  // the same rate: untouched
        {nullptr, 24, true}, // no row: untouched
        {"9|abc", 24, true}, {"9|0", 1, false}, {"9|100", 40, false}, {"9|12.5", 12.5, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.rateRow == nullptr ? "none" : c.rateRow);
        std::vector<juce::String> rateRows;
        if (c.rateRow != nullptr)
            rateRows.push_back(c.rateRow);
        engine.openOutputs({row}, rateRows);
        EXPECT_EQ(engine.getEngineFreq(), c.rate);
        EXPECT_EQ(engine.isEngineFreqApplied(), c.applied);
    }
    // Only the first row counts.
    engine.openOutputs({row}, {"9|20", "10|30"});
    EXPECT_EQ(engine.getEngineFreq(), 20.0);
}
