/*
 * Pins down how wing text is read into a WingEvent and when two wing or MIDI events count as
 * equal. The equality tests build their wing events from the same kind of text that the first test
 * reads, so a change to the reading can fail both.
 */
#include "base/TalvoEvent.h"

#include <gtest/gtest.h>

namespace
{
// Takes the raw bytes: the status byte with the channel in its low four bits, then two data bytes.
juce::MidiMessage midi(int a, int b, int c)
{
    return juce::MidiMessage(a, b, c);
}
} // namespace

TEST(TalvoEventWingText, ReadsEachKind)
{
    struct Case
    {
        const char* text;
        int type, kind, page;
        size_t keys, sliders, flashes, encoders;
        int itemPage, itemIndex;
    };
    // The text is type, kind, then numbers whose meaning depends on the kind. "8:1:1:0" gives one
    // key at page 1, index 0, while "8:0:3" gives page 3 and no items. Fields left out read as 0,
    // as in "8:1", and kind 5 adds no item at all.
    const Case cases[] = {
        {"8:1:1:0", 8, 1, 0, 1, 0, 0, 0, 1, 0},   {"8:0:3", 8, 0, 3, 0, 0, 0, 0, 0, 0},
        {"9:2:2:4", 9, 2, 0, 0, 1, 0, 0, 2, 4},   {"8:3:1:7", 8, 3, 0, 0, 0, 1, 0, 1, 7},
        {"7:7:12", 7, 7, 0, 0, 0, 0, 1, 0, 0},    {"9:5:2:3", 9, 5, 0, 0, 0, 0, 0, 0, 0},
        {"8:1", 8, 1, 0, 1, 0, 0, 0, 0, 0},       {"", 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"7:1:0:51", 7, 1, 0, 1, 0, 0, 0, 0, 51},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        const TalvoEventWing w{juce::String(c.text)};
        EXPECT_EQ(w.event.wingType, c.type);
        EXPECT_EQ(w.event.kind, c.kind);
        EXPECT_EQ(w.event.page, c.page);
        EXPECT_EQ(w.event.keys.size(), c.keys);
        EXPECT_EQ(w.event.sliders.size(), c.sliders);
        EXPECT_EQ(w.event.flashes.size(), c.flashes);
        EXPECT_EQ(w.event.encoders.size(), c.encoders);
        // Place is checked for keys alone; itemPage and itemIndex in the slider and flash rows are
        // not compared.
        if (c.keys == 1)
        {
            EXPECT_EQ(w.event.keys[0].page, c.itemPage);
            EXPECT_EQ(w.event.keys[0].index, c.itemIndex);
            EXPECT_TRUE(w.event.keys[0].pressed);
        }
    }
    EXPECT_EQ(TalvoEventWing(juce::String("7:7:12")).event.encoders[0].encoder, 12);
}

TEST(WingEventEquality, ComparesPagesOrItemPlaces)
{
    struct Case
    {
        const char* a;
        const char* b;
        bool equal;
    };
    // The wing type does not count: "9:1:1:5" equals "8:1:1:5". The sort of item does, so a key
    // and a flash at page 1, index 5 differ.
    const Case cases[] = {
        {"8:0:3", "8:0:3", true},      {"8:0:3", "8:0:4", false},     {"9:1:1:5", "8:1:1:5", true},
        {"8:1:1:5", "8:1:2:5", false}, {"8:1:1:5", "8:3:1:5", false}, {"7:7:3", "7:7:3", true},
        {"7:7:3", "7:7:4", false},     {"9:5:2:3", "8:6:1:1", true}, // no items on either side
        {"8:0:0", "8:1:0:0", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.a) + " vs " + c.b);
        EXPECT_EQ(TalvoEventWing(juce::String(c.a)).event == TalvoEventWing(juce::String(c.b)).event,
                  c.equal);
    }

    // Values and pressed flags are not compared.
    WingEvent a, b;
    a.kind = b.kind = 2;
    a.sliders.push_back({1, 2, 10});
    b.sliders.push_back({1, 2, 200});
    EXPECT_TRUE(a == b);
}

TEST(TalvoEventMidiEquality, NotesAndControllersByChannelAndNumber)
{
    struct Case
    {
        juce::MidiMessage a, b;
        bool equal;
    };
    // 144 and 128 are note on and note off on channel 1, so a press equals its release. 145 is
    // channel 2, and 176 is a controller on channel 1, which differs from a note with the same
    // number.
    const Case cases[] = {
        {midi(144, 60, 100), midi(128, 60, 0), true},    {midi(176, 7, 0), midi(176, 7, 127), true},
        {midi(144, 60, 100), midi(145, 60, 100), false}, {midi(144, 60, 100), midi(144, 61, 100), false},
        {midi(176, 7, 0), midi(177, 7, 0), false},       {midi(144, 7, 1), midi(176, 7, 1), false},
        {midi(0xc0, 5, 0), midi(0xc0, 5, 0), false}, // program change: never equal
    };
    for (const auto& c : cases)
        EXPECT_EQ(TalvoEventMidi(c.a) == TalvoEventMidi(c.b), c.equal)
            << c.a.getDescription() << " / " << c.b.getDescription();
}

TEST(TalvoEventKinds, FoundByDynamicType)
{
    // Held through the base type, so the casts below must find the kind from the object itself.
    std::unique_ptr<TalvoEvent> events[] = {std::make_unique<TalvoEventKbd>(TalvoKeyPress{65, 2, 0}, true),
                                            std::make_unique<TalvoEventMidi>(midi(144, 1, 1)),
                                            std::make_unique<TalvoEventWing>(juce::String("8:0:1"))};
    EXPECT_NE(dynamic_cast<TalvoEventKbd*>(events[0].get()), nullptr);
    EXPECT_EQ(dynamic_cast<TalvoEventMidi*>(events[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<TalvoEventMidi*>(events[1].get()), nullptr);
    EXPECT_NE(dynamic_cast<TalvoEventWing*>(events[2].get()), nullptr);
}
