/*
 * Pins down the value records of cuelist playback: their defaults, the packing of channel entries,
 * a cue's duration and what a copy shares. A list holds its cues by value, and each cue its look,
 * timings and triggers, so copying a list copies all of these. The wing event is the exception,
 * held by shared pointer. No engine is needed.
 */
#include "engine/PlaybackRecords.h"

#include <gtest/gtest.h>

TEST(PlaybackRecords, EmptyLookAndCueDefaults)
{
    const SnapshotLayer look;
    EXPECT_TRUE(look.channels.empty());
    EXPECT_TRUE(look.oscillators.empty());

    const SnapshotCue cue;
    // Stops the test on a wrong size, since the loop below indexes up to 8.
    ASSERT_EQ(cue.timings.size(), 9u);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(cue.timings[(size_t)i].category, i);
    EXPECT_EQ(cue.finishAction, 0);
    EXPECT_TRUE(cue.triggers.empty());
    EXPECT_EQ(cue.durationUs(), 0);

    const SnapshotCueTrigger trigger;
    ASSERT_EQ(trigger.midi.getRawDataSize(), 1);
    EXPECT_EQ(trigger.midi.getRawData()[0], 0xf0);
    EXPECT_EQ(trigger.wing, nullptr);
}

TEST(PlaybackRecords, ChannelEntryPacking)
{
    const uint32_t e = SnapshotLayer::packChannel(4095, 200);
    // Channel in the low 16 bits, value in the next 8: 4095 and 200 give 0x00c80fff.
    EXPECT_EQ(e, 4095u | (200u << 16));
    EXPECT_EQ(SnapshotLayer::channelOf(e), 4095);
    EXPECT_EQ(SnapshotLayer::valueOf(e), 200);
    // The top byte is never read.
    EXPECT_EQ(SnapshotLayer::valueOf(e | 0xab000000u), 200);
}

TEST(PlaybackRecords, DurationIsLongestInPlusHold)
{
    SnapshotCue cue;
    cue.timings[2] = {2, 1000, 500, -1000, 1};
    cue.timings[7] = {7, 2500, 500, 2000, 1};
    // Category 7 takes 2500 + 500 = 3000 ms, category 2 only 1500. The result is in microseconds,
    // and the outMs of 2000 adds nothing.
    EXPECT_EQ(cue.durationUs(), 3000000);
    EXPECT_EQ(cue.timings[2].outMs, -1000); // never clamped by the record
}

TEST(PlaybackRecords, CopiesAreIndependentExceptTheSharedWingEvent)
{
    SnapshotCuelist list;
    list.name = "Act 1";
    SnapshotCue cue;
    cue.name = "Intro";
    cue.layer.channels = {SnapshotLayer::packChannel(10, 255)};
    SnapshotCueTrigger key;
    key.source = 1;
    key.key = {65, 2, 0};
    SnapshotCueTrigger wing;
    wing.source = 6;
    wing.wing = std::make_shared<TalvoEventWing>(juce::String("8:1:1:0"));
    cue.triggers = {key, wing};
    list.cues.push_back(cue);

    // Held by pointer so that it can be destroyed below while its copy lives on.
    auto first = std::make_unique<SnapshotCuelist>(list);
    SnapshotCuelist second = *first;

    second.cues[0].triggers[0].key.keyCode = 66;
    second.cues[0].layer.channels[0] = SnapshotLayer::packChannel(10, 1);
    EXPECT_EQ(first->cues[0].triggers[0].key.keyCode, 65);
    EXPECT_EQ(SnapshotLayer::valueOf(first->cues[0].layer.channels[0]), 255);

    // The same object, not an equal one: a change to the event through one list would show in the
    // other.
    EXPECT_EQ(first->cues[0].triggers[1].wing.get(), second.cues[0].triggers[1].wing.get());

    // The source may go at once; the copy keeps the wing event alive.
    first.reset();
    list = SnapshotCuelist();
    ASSERT_NE(second.cues[0].triggers[1].wing, nullptr);
    EXPECT_EQ(second.cues[0].triggers[1].wing->event.keys.size(), 1u);
    EXPECT_EQ(second.cues[0].triggers[1].wing->event.keys[0].page, 1);
}
