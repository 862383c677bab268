/*
 * Feeds raw reply and state packets of an encoder wing into WingComms without sockets and reads
 * the results from the DMX layer, the panel's stores, the display requests and the event sink. The
 * set-up has to announce the wing before it can look up its model, and then hands over the panel
 * and its attributes. An encoder edit reaches the layer at once but is stored only at the commit
 * tick, which the tests call by hand.
 */
#include "WingTestSupport.h"
#include "engine/DmxEngineLayer.h"
#include "fixtures/FixtureProxy.h"
#include "remote/EncoderWingModel.h"
#include "remote/EncoderWingPanel.h"
#include "remote/WingComms.h"

#include <gtest/gtest.h>

namespace
{
// Keeps one list for each store call, so the number of lists is the number of transactions. The
// lists hold plain pointers to attributes that the fixture owns.
struct FakePanel : EncoderWingPanel
{
    DmxEngineLayer* getEngineLayer() override { return &layer; }
    void storeEditedAttributes(const std::vector<AttributeProxy*>& attributes) override
    {
        stores.push_back(attributes);
    }

    DmxEngineLayer layer{nullptr};
    std::vector<std::vector<AttributeProxy*>> stores;
};

// Universe 0 from channel 10: dimmer at 10, red, green, blue at 11..13, pan, pan fine,
// tilt, tilt fine at 14..17.
std::unique_ptr<FixtureProxy> makeFixture(int start = 10)
{
    auto fixture = std::make_unique<FixtureProxy>(0, start, 1, "Spot", 1, std::vector<FixtureChannelRow>{});
    // Drops whatever the constructor made, so that positions in the list are fixed: 0 dimmer, 1
    // colour, 2 position. The checks on pending edits and stores rely on them.
    fixture->attributes.clear();
    fixture->attributes.push_back(
        std::make_unique<SimpleProxy>(fixture.get(), "Dimmer", 0, start, 7, 0, 0, 255));
    auto colour = std::make_unique<RgbProxy>(fixture.get(), "Colour", 0, start, 2);
    colour->channelOffsets[RgbProxy::red] = 1;
    colour->channelOffsets[RgbProxy::green] = 2;
    colour->channelOffsets[RgbProxy::blue] = 3;
    fixture->attributes.push_back(std::move(colour));
    auto position = std::make_unique<PanTiltProxy>(fixture.get(), "Position", 0, start, 1, true);
    position->panOffset = 4;
    position->finePanOffset = 5;
    position->tiltOffset = 6;
    position->fineTiltOffset = 7;
    fixture->attributes.push_back(std::move(position));
    return fixture;
}

struct EncoderWing : ::testing::Test
{
    EncoderWing()
    {
        // Byte 10 stays 0, which a reply needs to be accepted, and byte 11 names the kind, 9 for
        // an encoder wing.
        std::vector<uint8_t> reply(28, 0);
        std::memcpy(reply.data(), "KVQR", 4);
        reply[11] = 9;
        comms.receiveReply({"10.0.0.7", 3330}, reply.data(), reply.size());
        model = dynamic_cast<EncoderWingModel*>(comms.findWing("10.0.0.7"));
        model->stopTimer(); // the tests run the commit themselves
        comms.programmerAttributesChanged(&panel, {fixture.get()});
    }
    void send(const WingState& state)
    {
        comms.receiveStatePacket({"10.0.0.7", 3330}, state.bytes.data(), 28);
    }
    // The release packet matters: a key still down from the packet before does not step again.
    void pageUp()
    {
        send(WingState().press(6, 4));
        send(WingState());
    }
    // Takes the request by clearing its flag, so a second call fails unless text was asked for
    // again in between.
    juce::StringArray shown()
    {
        auto& requests = comms.getDisplayRequests();
        EXPECT_TRUE(requests.textRequested);
        requests.textRequested = false;
        return requests.text;
    }
    int value(int channel) { return panel.layer.getChannelVal((unsigned)channel); }

    RecordingWingSink sink;
    WingComms comms{sink};
    FakePanel panel;
    std::unique_ptr<FixtureProxy> fixture = makeFixture();
    EncoderWingModel* model = nullptr;
};
} // namespace

TEST_F(EncoderWing, DisplayShowsThreeSlotsFromTheAttributePage)
{
    panel.layer.setChannelVal(0, 10, 77);
    panel.layer.setChannelVal(0, 13, 9);
    // A page moves the view by one slot, not by three, and the fine channels come last: dimmer,
    // red, green, blue, pan, tilt, pan fine, tilt fine. Page 5 thus shows slots 5 to 7, and page 8
    // is past the end. Keep the cases in rising order, as the loop only pages up.
    const struct
    {
        int page;
        std::vector<juce::String> lines;
    } cases[] = {
        {0, {"Dimmer: 77", "Red: 0", "Green: 0"}},
        {3, {"Blue: 9", "Pan: 0", "Tilt: 0"}},
        {5, {"Tilt: 0", "Pan Fine: 0", "Tilt Fine: 0"}},
        {8, {"", "", ""}},
    };
    comms.getDisplayRequests() = {};
    int page = 0;
    for (const auto& c : cases)
    {
        while (page < c.page)
        {
            pageUp();
            ++page;
        }
        model->updateAttDisplay();
        const auto lines = shown();
        ASSERT_EQ(lines.size(), 4) << c.page;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(lines[i], c.lines[(size_t)i].paddedRight(' ', 20))
                << "page " << c.page << " line " << i;
        EXPECT_EQ(lines[3], juce::String().paddedRight(' ', 20));
    }
}

TEST_F(EncoderWing, EncoderStepsBy5OrFineBy1AndClamps)
{
    // Encoder 1 at attribute page 0 is red (channel 11).
    struct Case
    {
        const char* what;
        WingState packet;
        int before;
        int after;
    };
    // Encoder 1 is byte 26; 1 to 128 turns down and 129 to 255 up, whatever the size. From 253 a
    // step of 5 would give 258 and stops at 255; from 2 it would give -3 and stops at 0.
    const Case cases[] = {
        {"up", WingState().set(26, 200), 100, 105},
        {"down", WingState().set(26, 3), 100, 95},
        {"fine with push 1", WingState().set(26, 129).press(6, 2), 100, 101},
        {"fine with key 55", WingState().set(26, 128).press(8, 5), 100, 99},
        {"push of another encoder is not fine", WingState().set(26, 129).press(6, 3), 100, 105},
        {"up at 253", WingState().set(26, 255), 253, 255},
        {"down at 2", WingState().set(26, 1), 2, 0},
    };
    for (const auto& c : cases)
    {
        // Written straight into the layer, so the step has to start from what the layer holds now
        // and not from the last result.
        panel.layer.setChannelVal(0, 11, (unsigned char)c.before);
        send(c.packet);
        send(WingState()); // release the keys again
        EXPECT_EQ(value(11), c.after) << c.what;
    }
    EXPECT_EQ(value(12), 0); // green untouched
}

TEST_F(EncoderWing, PositionStepsTheSlotOfItsPairAndCommitStoresOncePerTick)
{
    pageUp();
    pageUp();
    pageUp(); // page 3: blue, pan, tilt
    panel.layer.setChannelVal(0, 14, 40);
    panel.layer.setChannelVal(0, 16, 60);
    send(WingState().set(27, 200));            // encoder 2: tilt up
    send(WingState().set(25, 200).set(26, 1)); // encoder 0 blue up, encoder 1 pan down
    EXPECT_EQ(value(16), 65);
    EXPECT_EQ(value(14), 35);
    EXPECT_EQ(value(13), 5);
    // Three edits leave two entries, since pan and tilt share attribute 2; blue belongs to
    // attribute 1.
    EXPECT_EQ(model->getPending(), (std::set<int>{1, 2}));

    comms.getDisplayRequests() = {};
    model->timerCallback();
    ASSERT_EQ(panel.stores.size(), 1u);
    EXPECT_EQ(panel.stores[0],
              (std::vector<AttributeProxy*>{fixture->attributes[1].get(), fixture->attributes[2].get()}));
    EXPECT_TRUE(model->getPending().empty());
    EXPECT_EQ(shown()[1], juce::String("Pan: 35").paddedRight(' ', 20)); // rewritten after the store

    model->timerCallback(); // nothing new: no transaction
    EXPECT_EQ(panel.stores.size(), 1u);
}

TEST_F(EncoderWing, AttributePageKeysAndProgrammerChanges)
{
    // Page down at 0 does nothing; both keys at 0 go up; a held key steps once.
    send(WingState().press(6, 5));
    send(WingState());
    send(WingState().press(6, 5).press(6, 4));
    send(WingState().press(6, 5).press(6, 4));
    send(WingState());
    // Had the held keys stepped a second time, encoder 0 would no longer be on red.
    send(WingState().set(25, 200)); // page 1: encoder 0 is red
    EXPECT_EQ(value(11), 5);
    EXPECT_EQ(value(10), 0);

    // The same panel and fixtures keep the page; another order resets it to 0.
    auto second = makeFixture(20);
    // The list has grown, so the page falls back from 1 to 0; the one pageUp below then leads to
    // red and not to green.
    comms.programmerAttributesChanged(&panel, {fixture.get(), second.get()});
    pageUp();
    comms.programmerAttributesChanged(&panel, {fixture.get(), second.get()});
    send(WingState().set(25, 200)); // page 1: red of both
    EXPECT_EQ(value(11), 10);
    EXPECT_EQ(value(21), 5);
    comms.programmerAttributesChanged(&panel, {second.get(), fixture.get()});
    // The same bytes as in the packet before, yet they step again: an encoder byte is a movement,
    // not a position.
    send(WingState().set(25, 200)); // page 0: dimmer of both
    EXPECT_EQ(value(10), 5);
    EXPECT_EQ(value(20), 5);

    // Without a panel the encoders do nothing and the display is blank.
    comms.getDisplayRequests() = {};
    comms.programmerAttributesChanged(nullptr, {});
    EXPECT_EQ(shown()[0], juce::String().paddedRight(' ', 20));
    send(WingState().set(25, 200));
    EXPECT_EQ(value(10), 5);
}

TEST_F(EncoderWing, KeysPostOnPressWithTheirIndex)
{
    // The index does not follow from counting bits: bits 7 and 0 of byte 12 give 15 and 17, those
    // of byte 14 give 0 and 6.
    const struct
    {
        int byte, bit, key;
    } cases[] = {{6, 7, 33},  {6, 6, 59},  {7, 7, 51}, {8, 5, 55},
                 {12, 7, 15}, {12, 0, 17}, {14, 7, 0}, {14, 0, 6}};
    for (const auto& c : cases)
    {
        sink.events.clear();
        send(WingState().press(c.byte, c.bit));
        send(WingState().press(c.byte, c.bit));
        send(WingState());
        ASSERT_EQ(sink.events.size(), 1u) << c.key;
        // Events number the wings differently from replies: this wing announces itself as 9 and
        // posts as 7.
        EXPECT_EQ(sink.events[0].wingType, 7);
        EXPECT_EQ(sink.events[0].kind, 1);
        EXPECT_EQ(sink.events[0].keys[0].page, 0);
        EXPECT_EQ(sink.events[0].keys[0].index, c.key);
    }
}
