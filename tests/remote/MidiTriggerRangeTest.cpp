/*
 * Checks how a run of items gets its MIDI triggers from one learned message: item i takes the
 * learned number plus i times the step, held at 127.
 */
#include "remote/MidiTriggerRange.h"

#include <gtest/gtest.h>

TEST(MidiTriggerRange, ItemsCountUpFromTheLearnedNumberAndStopAt127)
{
    const auto controller20 = juce::MidiMessage::controllerEvent(1, 20, 64);
    const auto note126 = juce::MidiMessage::noteOn(2, 126, (juce::uint8)100);
    struct Case
    {
        const juce::MidiMessage* learned;
        int step;
        std::vector<const char*> texts;
    };
    // The texts are status, number and value: 176 is a controller on channel 1, 145 a note-on on
    // channel 2.
    const Case cases[] = {
        {&controller20, 1, {"176:20:64", "176:21:64", "176:22:64"}},
        {&controller20, 0, {"176:20:64", "176:20:64", "176:20:64"}},
        // Past 127 the items share 127 rather than starting again at 0.
        {&note126, 1, {"145:126:100", "145:127:100", "145:127:100", "145:127:100"}},
    };
    for (const auto& c : cases)
        for (size_t i = 0; i < c.texts.size(); ++i)
            EXPECT_EQ(MidiTriggerRange::itemParams(*c.learned, (int)i, c.step), c.texts[i]) << i;

    // The count includes the learned number itself: 3 items from 20 end at 20 + 2 = 22.
    EXPECT_EQ(MidiTriggerRange::lastNumber(controller20, 3), 22);
    EXPECT_EQ(MidiTriggerRange::lastNumber(note126, 4), 127);
    EXPECT_EQ(MidiTriggerRange::lastNumber(note126, 1000000), 127);
}
