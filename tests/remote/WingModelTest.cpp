/*
 * Sends state packets of a fader wing and a key wing through one driver and checks the events and
 * display numbers they cause. A packet carries the whole state, so the models act on what differs
 * from the state they remember. A packet that changes the page does nothing else. The fader wing
 * remembers its keys across pages and the key wing remembers them for each page, so a key held
 * through a page change stays silent on the first and posts again on the second.
 */
#include "WingTestSupport.h"
#include "remote/FaderWingModel.h"
#include "remote/KeyWingModel.h"
#include "remote/WingComms.h"

#include <gtest/gtest.h>

namespace
{
// A driver that never opens its sockets: datagrams go straight into its decoding.
struct Driver
{
    Driver()
    {
        discover("10.0.0.5", 7); // fader wing
        discover("10.0.0.6", 8); // key wing
        sink.events.clear();
        // A newly found wing asks for its page number on the display; left here, it would be
        // returned by the first shown().
        comms.getDisplayRequests() = {};
    }
    void discover(const char* address, uint8_t kind)
    {
        std::vector<uint8_t> reply(28, 0);
        std::memcpy(reply.data(), "KVQR", 4);
        // Replies and events number the wings apart: kind 7 posts events of type 8, and kind 8
        // posts type 9.
        reply[11] = kind;
        comms.receiveReply({address, 3330}, reply.data(), reply.size());
    }
    void fader(const WingState& state)
    {
        comms.receiveStatePacket({"10.0.0.5", 3330}, state.bytes.data(), 28);
    }
    void keys(const WingState& state)
    {
        comms.receiveStatePacket({"10.0.0.6", 3330}, state.bytes.data(), 28);
    }
    int faderPage() { return comms.findWing("10.0.0.5")->getPage(); }
    int keyPage() { return comms.findWing("10.0.0.6")->getPage(); }
    // The two-digit number asked for since the last call, or -1.
    int shown()
    {
        // Zero is a real answer, such as the level a fader has to reach, so "nothing asked for"
        // needs the separate -1.
        auto& requests = comms.getDisplayRequests();
        const int number = requests.numberRequested ? requests.number : -1;
        requests.numberRequested = false;
        return number;
    }

    RecordingWingSink sink;
    WingComms comms{sink};
};

WingState faderAt(int fader, uint8_t level)
{
    // Faders start at byte 15, which puts fader 3 in byte 18. The other faders are sent as 0.
    return WingState().set(15 + fader, level);
}
} // namespace

TEST(FaderWingModel, FaderTakesEffectOnlyOnceWithinTenOfTheStoredLevel)
{
    Driver d;
    d.fader(faderAt(3, 200));
    EXPECT_TRUE(d.sink.events.empty());
    EXPECT_EQ(d.shown(), 0); // where the fader has to go
    // Eleven away from the stored 0 is still too far; the 10 sent next is just near enough.
    d.fader(faderAt(3, 11));
    EXPECT_TRUE(d.sink.events.empty());
    EXPECT_EQ(d.shown(), 0);

    d.fader(faderAt(3, 10));
    ASSERT_EQ(d.sink.events.size(), 1u);
    const auto& e = d.sink.events[0];
    EXPECT_EQ(e.wingType, 8);
    EXPECT_EQ(e.kind, 2);
    ASSERT_EQ(e.sliders.size(), 1u);
    EXPECT_EQ(e.sliders[0].page, 1);
    EXPECT_EQ(e.sliders[0].index, 3);
    EXPECT_EQ(e.sliders[0].value, 10);
    EXPECT_EQ(d.shown(), 3); // 10 * 99 / 255

    // Picked up, it follows any jump.
    const std::pair<uint8_t, int> moves[] = {{255, 99}, {128, 49}, {3, 1}};
    // The number is level * 99 / 255 rounded down: 128 gives 49.7 and shows 49, 3 gives 1.2 and
    // shows 1.
    for (auto [level, number] : moves)
    {
        d.fader(faderAt(3, level));
        EXPECT_EQ(d.sink.events.back().sliders[0].value, level);
        EXPECT_EQ(d.shown(), number) << (int)level;
    }
    EXPECT_EQ(d.sink.events.size(), 4u);
}

TEST(FaderWingModel, FlashPressPostsFlashAndReleaseHandsBackTheFaderLevelOfThatPage)
{
    Driver d;
    d.fader(WingState().set(15 + 4, 5));             // fader 4 at 5 on page 1
    // The fader byte stays at 5 so that it is no move on page 2. The 5 was applied to page 1 only,
    // and page 2 still holds 0, the level handed back after the flash.
    d.fader(WingState().set(15 + 4, 5).press(6, 7)); // page up
    ASSERT_EQ(d.faderPage(), 2);
    d.sink.events.clear();

    d.fader(WingState().set(15 + 4, 5).press(7, 5)); // flash 4
    ASSERT_EQ(d.sink.events.size(), 1u);
    EXPECT_EQ(d.sink.events[0].kind, 3);
    ASSERT_EQ(d.sink.events[0].flashes.size(), 1u);
    EXPECT_EQ(d.sink.events[0].flashes[0].page, 2);
    EXPECT_EQ(d.sink.events[0].flashes[0].index, 4);

    d.fader(WingState().set(15 + 4, 5));
    ASSERT_EQ(d.sink.events.size(), 2u);
    EXPECT_EQ(d.sink.events[1].kind, 2);
    ASSERT_EQ(d.sink.events[1].sliders.size(), 1u);
    EXPECT_EQ(d.sink.events[1].sliders[0].page, 2);
    EXPECT_EQ(d.sink.events[1].sliders[0].index, 4);
    EXPECT_EQ(d.sink.events[1].sliders[0].value, 0); // never applied on page 2
}

TEST(FaderWingModel, PagePacketAppliesNothingElseAndAHeldPageKeyStepsOnce)
{
    Driver d;
    // The fader position is not even remembered from this packet, which is why the same 5 still
    // counts as a move in the next one.
    d.fader(WingState().press(6, 7).set(15, 5)); // page up and fader 0 moved
    EXPECT_EQ(d.faderPage(), 2);
    ASSERT_EQ(d.sink.events.size(), 1u);
    EXPECT_EQ(d.sink.events[0].kind, 0);
    EXPECT_EQ(d.sink.events[0].page, 2);
    EXPECT_EQ(d.shown(), 2);

    // Still held: the page stays, and the fader move counts now.
    d.fader(WingState().press(6, 7).set(15, 5));
    // Nothing differs from the packet before, so the two together give one slider event.
    d.fader(WingState().press(6, 7).set(15, 5));
    EXPECT_EQ(d.faderPage(), 2);
    ASSERT_EQ(d.sink.events.size(), 2u);
    EXPECT_EQ(d.sink.events[1].kind, 2);

    // Released and pressed again: one more page.
    d.fader(WingState().set(15, 5));
    d.fader(WingState().press(6, 7).set(15, 5));
    EXPECT_EQ(d.faderPage(), 3);

    // Both page keys pressed in one packet: up wins.
    d.fader(WingState().set(15, 5));
    d.fader(WingState().press(6, 7).press(6, 6).set(15, 5));
    EXPECT_EQ(d.faderPage(), 4);
}

TEST(FaderWingModel, PageStopsAt99AndTheRestOfThePacketApplies)
{
    Driver d;
    // Starting from page 1, 98 presses reach 99 and the other 22 change nothing.
    for (int i = 0; i < 120; ++i)
    {
        d.fader(WingState().press(6, 7));
        d.fader(WingState());
    }
    ASSERT_EQ(d.faderPage(), 99);
    d.sink.events.clear();
    // At 99 the page can't change, so the page key does not use up the packet and key 12 still
    // goes out.
    d.fader(WingState().press(6, 7).press(10, 3)); // page up and key 12
    EXPECT_EQ(d.faderPage(), 99);
    ASSERT_EQ(d.sink.events.size(), 1u);
    EXPECT_EQ(d.sink.events[0].kind, 1);
    EXPECT_EQ(d.sink.events[0].keys[0].index, 12);
    EXPECT_EQ(d.sink.events[0].keys[0].page, 99);
}

TEST(FaderWingModel, KeysPostOnPressOnlyAndAHeldKeyNotAgainAfterAPageChange)
{
    Driver d;
    d.fader(WingState().press(10, 3)); // key 12
    ASSERT_EQ(d.sink.events.size(), 1u);
    EXPECT_EQ(d.sink.events[0].wingType, 8);
    EXPECT_EQ(d.sink.events[0].kind, 1);
    EXPECT_EQ(d.sink.events[0].page, 1);
    EXPECT_EQ(d.sink.events[0].keys[0].index, 12);
    EXPECT_TRUE(d.sink.events[0].keys[0].pressed);

    d.fader(WingState().press(10, 3).press(6, 7)); // page up
    d.fader(WingState().press(10, 3));
    d.fader(WingState());
    ASSERT_EQ(d.sink.events.size(), 2u); // the page change only
    EXPECT_EQ(d.sink.events[1].kind, 0);

    // Key 40 and key 0 live in bytes 6 and 11.
    d.fader(WingState().press(6, 5).press(11, 7));
    ASSERT_EQ(d.sink.events.size(), 4u);
    // Events follow the key index and not the byte order: key 0 in byte 11 comes before key 40 in
    // byte 6.
    EXPECT_EQ(d.sink.events[2].keys[0].index, 0);
    EXPECT_EQ(d.sink.events[3].keys[0].index, 40);
}

TEST(KeyWingModel, KeyStatesArePerPageSoAHeldKeyPressesAgainOnTheNewPage)
{
    Driver d;
    d.keys(WingState().press(12, 3)); // key 12
    ASSERT_EQ(d.sink.events.size(), 1u);
    EXPECT_EQ(d.sink.events[0].wingType, 9);
    EXPECT_EQ(d.sink.events[0].kind, 1);
    // Key events of this wing leave the event's own page at 0 and give the page in the key entry;
    // the fader wing fills in both.
    EXPECT_EQ(d.sink.events[0].page, 0);
    EXPECT_EQ(d.sink.events[0].keys[0].page, 1);
    EXPECT_EQ(d.sink.events[0].keys[0].index, 12);

    // Key 12 is down here too, but the page change takes the whole packet. It posts with the next
    // one, because page 2 has not yet seen it pressed.
    d.keys(WingState().press(12, 3).press(6, 3)); // page up
    EXPECT_EQ(d.keyPage(), 2);
    EXPECT_EQ(d.shown(), 2);
    ASSERT_EQ(d.sink.events.size(), 2u);
    EXPECT_EQ(d.sink.events[1].kind, 0);
    EXPECT_EQ(d.sink.events[1].page, 2);

    d.keys(WingState().press(12, 3).press(6, 3)); // both still held
    EXPECT_EQ(d.keyPage(), 2);
    ASSERT_EQ(d.sink.events.size(), 3u);
    EXPECT_EQ(d.sink.events[2].keys[0].page, 2);
    EXPECT_EQ(d.sink.events[2].keys[0].index, 12);

    // Keys 56 and 0 at the ends of the map; page down on its own.
    d.keys(WingState().press(6, 7).press(13, 7));
    ASSERT_EQ(d.sink.events.size(), 5u);
    // Here byte 6 is reported before byte 13, so the higher index comes first.
    EXPECT_EQ(d.sink.events[3].keys[0].index, 56);
    EXPECT_EQ(d.sink.events[4].keys[0].index, 0);
    d.keys(WingState().press(6, 2));
    EXPECT_EQ(d.keyPage(), 1);
}

TEST(WingComms, RepliesCreateReplaceAndIgnoreWings)
{
    Driver d;
    // A second reply from the same address starts the wing afresh.
    d.fader(WingState().press(6, 7));
    ASSERT_EQ(d.faderPage(), 2);
    d.discover("10.0.0.5", 7);
    EXPECT_EQ(d.faderPage(), 1);
    // The request holds a single number, so the 1 of the new wing has replaced the 2 left by the
    // page change.
    EXPECT_EQ(d.shown(), 1);
    EXPECT_EQ(d.comms.numWings(), 2u);

    // Unknown senders and short packets change nothing.
    d.sink.events.clear();
    // A press that would post an event if it were accepted, so an empty sink shows that the packet
    // was dropped.
    const WingState keyPress = WingState().press(11, 0);
    d.comms.receiveStatePacket({"10.0.0.9", 3330}, keyPress.bytes.data(), 28);
    d.comms.receiveStatePacket({"10.0.0.5", 3330}, keyPress.bytes.data(), 27);
    EXPECT_TRUE(d.sink.events.empty());
    EXPECT_EQ(d.comms.numWings(), 2u);

    // requestPoll forgets every wing.
    d.comms.requestPoll();
    EXPECT_EQ(d.comms.numWings(), 0u);
    // This sender was known a moment ago; until it replies again, its packets are dropped like
    // those of a stranger.
    d.fader(keyPress);
    EXPECT_TRUE(d.sink.events.empty());
}
