/*
 * Checks how wing events, MIDI messages and key presses are turned into text or read from it. Wing
 * events go both ways, from fields to numbers joined by colons and back through TalvoEventWing;
 * the other two are tested in one direction. The table loops print a row's text on failure, so the
 * failing row can be found.
 */
#include "base/KeyPressText.h"
#include "base/TalvoEvent.h"
#include "base/TriggerText.h"

#include <gtest/gtest.h>

TEST(WingEventSerialise, TextsOfEachKindAndBack)
{
    WingEvent faderKey;
    faderKey.wingType = 8;
    faderKey.kind = 1;
    faderKey.keys.push_back({1, 0, false});
    EXPECT_EQ(faderKey.serialise(), "8:1:1:0");
    EXPECT_TRUE(TalvoEventWing(faderKey.serialise()).event == faderKey);

    WingEvent page;
    page.wingType = 8;
    page.kind = 0;
    page.page = 3;
    EXPECT_EQ(page.serialise(), "8:0:3");
    EXPECT_TRUE(TalvoEventWing(juce::String("8:0:3")).event == page);
    EXPECT_FALSE(TalvoEventWing(juce::String("8:0:4")).event == page);

    struct Case
    {
        const char* read;
        const char* written;
    };
    // Numbers a kind does not use are dropped on writing: kind 5 turns 9:5:2:3 into 9:5, and kind
    // 7 keeps just one. Kind 1 read without a key is written with 0:0.
    const Case cases[] = {
        {"9:5:2:3", "9:5"},     {"8:1", "8:1:0:0"},     {"7:7:12:9", "7:7:12"},
        {"9:2:2:4", "9:2:2:4"}, {"8:3:1:7", "8:3:1:7"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TalvoEventWing(juce::String(c.read)).event.serialise(), c.written) << c.read;

    // With no page or item set, kind 2 ends after the kind; nothing is filled in as it is for kind
    // 1.
    WingEvent noItem;
    noItem.wingType = 9;
    noItem.kind = 2;
    EXPECT_EQ(noItem.serialise(), "9:2");
    EXPECT_EQ(TriggerText::wingParams(faderKey), "8:1:1:0");
}

TEST(TalvoEventMidiDisplay, NotesControllersAndTheRest)
{
    struct Case
    {
        juce::MidiMessage message;
        const char* shown;
    };
    // The low four bits of the status byte are the channel counted from 0, so 0x99 shows as
    // channel 10. A note-on with velocity 0 counts as a note-off, so it gets no note text.
    const Case cases[] = {
        {juce::MidiMessage(0x99, 60, 100), "Note 10/60"},
        {juce::MidiMessage(0xb0, 7, 0), "CC1/7"},
        {juce::MidiMessage(0x90, 60, 0), "(unknown MIDI event)"},
        {juce::MidiMessage(0x80, 60, 0), "(unknown MIDI event)"},
        {juce::MidiMessage(0xc0, 3), "(unknown MIDI event)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TalvoEventMidi(c.message).getDisplayString(), c.shown) << c.shown;
}

TEST(KeyPressFromDescription, ReadsWhatTheMappingsStore)
{
    struct Case
    {
        const char* text;
        TalvoKeyPress key;
    };
    // A single letter becomes its capital, and '#' starts a hexadecimal key code. In "numpad +"
    // the plus is the key itself, not the separator after a modifier. Empty text gives key code 0.
    const Case cases[] = {
        {"escape", {TalvoKeys::escapeKey, 0, 0}},
        {"ctrl + P", {'P', TalvoKeys::ctrlModifier, 0}},
        {"CTRL + F1", {TalvoKeys::F1Key, TalvoKeys::ctrlModifier, 0}},
        {"shift + alt + F12", {TalvoKeys::F1Key + 11, TalvoKeys::shiftModifier | TalvoKeys::altModifier, 0}},
        {"numpad 5", {TalvoKeys::numberPad0 + 5, 0, 0}},
        {"numpad +", {TalvoKeys::numberPadAdd, 0, 0}},
        {"cursor up", {TalvoKeys::upKey, 0, 0}},
        {"spacebar", {TalvoKeys::spaceKey, 0, 0}},
        {"command + Z", {'Z', TalvoKeys::ctrlModifier, 0}},
        {"#f00c", {0xf00c, 0, 0}},
        {"a", {'A', 0, 0}},
        {"", {0, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(keyPressFromDescription(c.text), c.key) << c.text;
}
