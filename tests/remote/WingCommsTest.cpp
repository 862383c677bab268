#include "remote/WingComms.h"
#include "WingTestSupport.h"
#include "database/DbTestSupport.h"
#include "database/EventMappingModel.h"
#include "engine/DmxEngine.h"
#include "engine/UdpSender.h"
#include "remote/RemoteTestSupport.h"
#include "remote/TalvoEventHandler.h"
#include "support/Eventually.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace
{
using Clock = std::chrono::steady_clock;

std::vector<uint8_t> numberPacket(uint8_t number)
{
    std::vector<uint8_t> packet(42, 0);
    std::memcpy(packet.data(), "WIDD", 4);
    packet[4] = 1;
    packet[37] = number;
    return packet;
}
} // namespace

TEST(WingPortsDriver, PollRepliesDisplaysAndStatePacketsOverLoopback)
{
    WingEmulator faderWing("127.0.0.1");
    WingEmulator keyWing("127.0.0.2");
    RecordingWingSink sink;
    WingComms comms(sink, {"127.0.0.1", faderWing.port, 0, 0});
    comms.start();
    comms.requestPoll();

    EXPECT_EQ(faderWing.receive(), (std::vector<uint8_t>{'K', 'V', 'Q', 'P', 1}));
    faderWing.talkTo(comms);
    keyWing.talkTo(comms);
    EXPECT_TRUE(faderWing.receive(100).empty()); // one poll per request

    // Each wing shows its page once found (one display request waits at a time, so
    // the second wing answers after the first one's display went out).
    faderWing.reply(7);
    EXPECT_EQ(faderWing.receive(), numberPacket(1));
    keyWing.reply(8);
    EXPECT_EQ(keyWing.receive(), numberPacket(1));
    ASSERT_TRUE(eventually(
        [&]
        {
            const juce::ScopedLock lock(wingMutex);
            return comms.numWings() == 2;
        }));

    faderWing.state(WingState().press(11, 7)); // key 0
    keyWing.state(WingState().press(13, 6));   // key 1
    ASSERT_TRUE(eventually(
        [&]
        {
            const juce::ScopedLock lock(wingMutex);
            return sink.events.size() == 2;
        }));
    const juce::ScopedLock lock(wingMutex);
    for (const auto& event : sink.events)
    {
        ASSERT_EQ(event.keys.size(), 1u);
        EXPECT_EQ(event.keys[0].index, event.wingType == 8 ? 0 : 1);
    }
}

TEST(WingPortsDriver, EncoderWingLinesAreSpacedWithoutHoldingTheWingLock)
{
    WingEmulator encoderWing("127.0.0.1");
    RecordingWingSink sink;
    WingComms comms(sink, {"127.0.0.1", encoderWing.port, 0, 0});
    comms.start();
    comms.requestPoll();
    ASSERT_EQ(encoderWing.receive().size(), 5u); // the poll: the driver is listening
    encoderWing.talkTo(comms);
    // The lines follow the reply; measured from before it, however late this thread
    // reads them, the last comes no sooner than three spacings of 10 ms.
    const auto repliedAt = Clock::now();
    encoderWing.reply(9);

    const auto first = encoderWing.receive();
    // Mid-way through the four lines another thread can take the lock: it is held
    // only for moments between them, so one of a few tries a few milliseconds apart
    // gets it (a lock held for the whole 30 ms of lines refuses them all).
    bool tookTheLock = false;
    for (int attempt = 0; attempt < 10 && !tookTheLock; ++attempt)
    {
        if (wingMutex.tryEnter())
        {
            wingMutex.exit();
            tookTheLock = true;
        }
        else
            std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    EXPECT_TRUE(tookTheLock);

    std::vector<std::vector<uint8_t>> lines{first};
    for (int i = 1; i < 4; ++i)
        lines.push_back(encoderWing.receive());
    EXPECT_GE(Clock::now() - repliedAt, std::chrono::milliseconds(30)); // 10 ms apart

    const juce::String expected[] = {"Ombra 1.9.4", "Connected!", "", ""};
    for (int i = 0; i < 4; ++i)
    {
        ASSERT_EQ(lines[(size_t)i].size(), 41u) << i;
        EXPECT_EQ(std::memcmp(lines[(size_t)i].data(), "WIDD\x01\x02\x00", 7), 0) << i;
        EXPECT_EQ(lines[(size_t)i][7], i);
        EXPECT_EQ(WingEmulator::lineText(lines[(size_t)i]), expected[i].paddedRight(' ', 20)) << i;
    }
}

TEST(WingComms, PollAddressFallsBackToLoopbackUnderLoopbackOnly)
{
    const char* old = std::getenv("OMBRA_LOOPBACK_ONLY");
    const juce::String saved = old != nullptr ? juce::String(old) : juce::String();
    RecordingWingSink sink;
    WingComms broadcast(sink);
    WingComms local(sink, {"127.0.0.5", 3330});

    setenv("OMBRA_LOOPBACK_ONLY", "1", 1);
    EXPECT_EQ(broadcast.pollDestination(), "127.0.0.1");
    EXPECT_EQ(local.pollDestination(), "127.0.0.5");
    unsetenv("OMBRA_LOOPBACK_ONLY");
    EXPECT_EQ(broadcast.pollDestination(), "255.255.255.255");

    if (old != nullptr)
        setenv("OMBRA_LOOPBACK_ONLY", saved.toRawUTF8(), 1);
}

// The whole road from a wing to an action: the emulated Fader Wing's key press
// reaches the event handler through the driver, matches the show's mapping and
// flips the window button it names.
class WingPortsHandler : public ShowDbTest
{
};

TEST_F(WingPortsHandler, AWingKeyPressRunsItsMappedAction)
{
    ASSERT_TRUE(db->execDML("DELETE FROM EventMappings;"));
    EventMappingModel mapping;
    mapping.addEventMapping(6, "8:1:1:0", 8, ""); // Fader Wing, key 0 of page 1: DMX output
    ASSERT_GT(mapping.id, 0);

    DmxEngine engine;
    FakeTargets targets;
    TalvoEventHandler handler(targets, &engine);
    handler.initialise();

    WingEmulator faderWing("127.0.0.1");
    WingComms comms(handler, {"127.0.0.1", faderWing.port, 0, 0});
    comms.start();
    comms.requestPoll();
    ASSERT_EQ(faderWing.receive().size(), 5u); // the poll
    faderWing.talkTo(comms);
    faderWing.reply(7); // a Fader Wing
    ASSERT_EQ(faderWing.receive(), numberPacket(1));

    faderWing.state(WingState().press(11, 7)); // key 0
    EXPECT_TRUE(pumpUntil([&] { return !targets.toggled.empty(); }));
    EXPECT_EQ(targets.toggled, std::vector<int>{8});
}
