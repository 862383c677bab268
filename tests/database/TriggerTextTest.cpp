#include "base/TriggerText.h"
#include "base/KeyPressText.h"
#include "base/TriggerSourceNames.h"
#include "database/MidiBytes.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Untranslated source names for the wing texts; a test that installs a translation
// restores this state.
class TriggerTextTest : public ::testing::Test
{
protected:
    void SetUp() override { untranslated(); }
    void TearDown() override { untranslated(); }

    static void untranslated()
    {
        juce::LocalisedStrings::setCurrentMappings(nullptr);
        loadTriggerSourceNames();
    }
};

constexpr int ext = 0x10000000; // the framework's bit for keys without a character
} // namespace

TEST_F(TriggerTextTest, DisplayTextOfEverySource)
{
    struct Case
    {
        int source;
        const char* params;
        const char* shown;
    };
    const Case cases[] = {
        // Keyboard: the framework's key description; 0x100000be is F1.
        {1, "65:0", "A"},
        {1, "97:0", "A"},
        {1, "65:3", "ctrl + shift + A"},
        {1, "268435646:2", "ctrl + F1"},
        {1, "32:4", "alt + spacebar"},
        {1, "0:2", ""},
        // MIDI: notes with a velocity and controllers; channels count from 1.
        {2, "144:60:127", "N1.60"},
        {2, "176:7:100", "CC1.7"},
        {2, "159:36:1", "N16.36"},
        {2, "191:0:0", "CC16.0"},
        {2, "144:60:0", "(unknown MIDI event)"}, // note-on of velocity 0 is a note-off
        {2, "128:60:64", "(unknown MIDI event)"},
        {2, "192:5:0", "(unknown MIDI event)"},
        {2, "", "(unknown MIDI event)"},
        {2, "400:60:1", "N1.60"}, // 400 keeps its low byte, 144
        // The sources shown as a word and the text as stored.
        {3, "track 2.wav", "Audio track 2.wav"},
        {4, "5", "DELAY 5"},
        {5, "2024-05-01 20:30", "Date/Time 2024-05-01 20:30"},
        {7, "enc", "Encoder Wing enc"},
        {8, "", "Fader Wing "},
        {9, "3", "Key Wing 3"},
        // Wing events: name of the wing type, page of Key Wing keys and Fader Wing
        // keys and flashes, then the item; keys count from 1.
        {6, "9:1:2:4", "Key Wing Page 2 Key 5"},
        {6, "8:1:1:0", "Fader Wing Page 1 Key 1"},
        {6, "8:3:1:7", "Fader Wing Page 1 Flash 7"},
        {6, "8:2:2:4", "Fader Wing Slider 4"},
        {6, "7:7:12", "Encoder Wing Encoder 12"},
        {6, "7:1:0:51", "Encoder Wing Key 52"},
        {6, "9:3:2:1", "Key Wing Flash 1"},
        {6, "8:0:3", "Fader Wing"},
        {6, "12:1:1:1", " Key 2"}, // a wing type beyond the names has none
        {6, "-1:7:3", " Encoder 3"},
        {6, "", "Source undefined"},
        // No trigger.
        {0, "", "(no trigger)"},
        {10, "65:0", "(no trigger)"},
        {-1, "1", "(no trigger)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.source) + " '" + c.params + "'");
        EXPECT_EQ(TriggerText::displayText(c.source, c.params), juce::String(c.shown));
    }
}

// Outside text: whatever it holds, the numbers read are the ones a reader of
// "%d:%d" or "%d:%d:%d" would see, within range, and the rest count as 0.
TEST_F(TriggerTextTest, MalformedTextsReadAsFarAsTheyAreNumbers)
{
    struct Case
    {
        const char* params;
        TalvoKeyPress key;
        std::vector<int> midi;
    };
    const Case cases[] = {
        {"65:8", {65, 8, 0}, {65, 8, 0}},
        {"300:1:2", {300, 1, 0}, {44, 1, 2}},
        {"", {0, 0, 0}, {0, 0, 0}},
        {"abc", {0, 0, 0}, {0, 0, 0}},
        {"65", {65, 0, 0}, {65, 0, 0}},
        {"65:", {65, 0, 0}, {65, 0, 0}},
        {"65 : 8", {65, 0, 0}, {65, 0, 0}},
        {" 65: 8", {65, 8, 0}, {65, 8, 0}},
        {"+65:-8", {65, -8, 0}, {65, 248, 0}},
        {"-1:-2:-3", {-1, -2, 0}, {255, 254, 253}},
        {"1:2:3:4:5", {1, 2, 0}, {1, 2, 3}},
        {"99999999999:1:2", {2147483647, 1, 0}, {255, 1, 2}},
        {"-99999999999999999999:1", {-2147483647, 1, 0}, {1, 1, 0}},
        {"0x90:60:1", {0, 0, 0}, {0, 0, 0}},
        {"\xef\xbc\x96\xef\xbc\x95:8", {0, 0, 0}, {0, 0, 0}}, // full-width digits are no numbers
        {"1::2", {1, 0, 0}, {1, 0, 0}},
    };
    for (const auto& c : cases)
    {
        const auto text = juce::String::fromUTF8(c.params);
        SCOPED_TRACE(text);
        EXPECT_EQ(TriggerText::parseKeyboardParams(text), c.key);
        EXPECT_EQ(bytesOf(TriggerText::parseMidiParams(text)), c.midi);
        EXPECT_EQ(TriggerText::parseMidiParams(text).getTimeStamp(), 0.0);
        EXPECT_NO_FATAL_FAILURE(TriggerText::displayText(triggerWingEvent, text));
    }
}

TEST_F(TriggerTextTest, StoredFormsReadBackIntoTheSameTrigger)
{
    // Keyboard.
    for (const TalvoKeyPress key : {TalvoKeyPress{65, 8, 0}, TalvoKeyPress{0xbe | ext, 3, 0},
                                    TalvoKeyPress{0, 0, 0}, TalvoKeyPress{-7, 2147483647, 0}})
    {
        const auto text = TriggerText::keyboardParams(key);
        SCOPED_TRACE(text);
        EXPECT_EQ(TriggerText::parseKeyboardParams(text), key);
    }
    EXPECT_EQ(TriggerText::keyboardParams({65, 8, 'a'}), "65:8"); // the character is not kept

    // MIDI: three bytes; a shorter message is filled with 0.
    EXPECT_EQ(TriggerText::midiParams(juce::MidiMessage(144, 60, 127)), "144:60:127");
    EXPECT_EQ(TriggerText::midiParams(juce::MidiMessage(0xc3, 5)), "195:5:0");
    EXPECT_EQ(bytesOf(TriggerText::parseMidiParams("176:7:100")), (std::vector<int>{176, 7, 100}));

    // Wing events: each kind's text, read and written again.
    for (const char* text : {"8:0:3", "9:1:2:4", "8:2:2:4", "8:3:1:7", "7:7:12", "7:1:0:51", "9:5"})
    {
        SCOPED_TRACE(text);
        const auto read = TriggerText::parseWingParams(text);
        EXPECT_EQ(TriggerText::wingParams(read.event), text);
    }
    WingEvent learned; // as a wing reports a key: type, kind and the key's place
    learned.wingType = 9;
    learned.kind = 1;
    learned.keys.push_back({3, 11, true});
    EXPECT_EQ(TriggerText::wingParams(learned), "9:1:3:11");
    const auto again = TriggerText::parseWingParams(TriggerText::wingParams(learned)).event;
    EXPECT_TRUE(again == learned);
    EXPECT_EQ(again.wingType, 9);
}

TEST_F(TriggerTextTest, TranslatedWordsButNotTheMidiForms)
{
    juce::LocalisedStrings::setCurrentMappings(new juce::LocalisedStrings(
        "language: Test\n\"DELAY\" = \"RITARDO\"\n\"(no trigger)\" = \"(nessuno)\"\n"
        "\"(unknown MIDI event)\" = \"(MIDI ignoto)\"\n\"Key Wing\" = \"Ala tasti\"\n",
        false));
    loadTriggerSourceNames();

    EXPECT_EQ(TriggerText::displayText(triggerDelay, "5"), "RITARDO 5");
    EXPECT_EQ(TriggerText::displayText(triggerNone, ""), "(nessuno)");
    EXPECT_EQ(TriggerText::displayText(triggerMidi, "128:1:1"), "(MIDI ignoto)");
    EXPECT_EQ(TriggerText::displayText(triggerMidi, "144:60:127"), "N1.60");
    EXPECT_EQ(TriggerText::displayText(triggerMidi, "176:7:100"), "CC1.7");
    EXPECT_EQ(TriggerText::displayText(triggerWingEvent, "9:1:2:4"), "Ala tasti Page 2 Key 5");
    EXPECT_EQ(TriggerText::displayText(triggerFaderWing, "x"), "Fader Wing x");
}

// The framework's descriptions on Linux: ctrl, shift, alt in that order; flag 8 is
// not a modifier here (command is ctrl).
TEST(TriggerKeyDescription, NamesKeysAsTheFrameworkDoes)
{
    struct Case
    {
        TalvoKeyPress key;
        const char* shown;
    };
    const Case cases[] = {
        {{65, 8, 0}, "A"},
        {{65, 7, 0}, "ctrl + shift + alt + A"},
        {{122, 1, 0}, "shift + Z"},
        {{33, 0, 0}, "!"},
        {{175, 0, 0}, "\xc2\xaf"}, // the last code shown as its character
        {{176, 0, 0}, "#b0"},
        {{0x20, 0, 0}, "spacebar"},
        {{0x0d, 2, 0}, "ctrl + return"},
        {{0x1b, 0, 0}, "escape"},
        {{0x08, 0, 0}, "backspace"},
        {{0x09, 0, 0}, "tab"},
        {{0x51 | ext, 0, 0}, "cursor left"},
        {{0x54 | ext, 0, 0}, "cursor down"},
        {{0x55 | ext, 0, 0}, "page up"},
        {{0x57 | ext, 0, 0}, "end"},
        {{0xff | ext, 0, 0}, "delete"},
        {{0xbe | ext, 2, 0}, "ctrl + F1"},
        {{0xc9 | ext, 0, 0}, "F12"},
        {{0xe0 | ext, 0, 0}, "F35"},
        {{0xb0 | ext, 0, 0}, "numpad 0"},
        {{0xb9 | ext, 0, 0}, "numpad 9"},
        {{0xab | ext, 0, 0}, "numpad +"},
        {{0x9f | ext, 0, 0}, "numpad delete"},
        {{0xaf | ext, 0, '/'}, "numpad /"},
        {{0x37, 1, '/'}, "/"}, // a slash typed with shift is the slash
        {{0x01 | ext, 4, 0}, "alt + #10000001"},
        {{0, 2, 0}, ""},
        {{-5, 0, 0}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(keyPressDescription(c.key), juce::String::fromUTF8(c.shown))
            << c.key.keyCode << ":" << c.key.modifierFlags;
}
