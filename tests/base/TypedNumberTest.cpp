#include "base/TypedNumber.h"
#include "base/TermMsg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

// What reads as a number: one number, its sign, a decimal point or comma and the
// field's own unit. Anything else is no number, never 0.
TEST(TypedNumber, ReadsOneNumberInTheFieldsUnit)
{
    struct Case
    {
        const char* text;
        const char* unit;
        std::optional<double> number;
    };
    const Case cases[] = {
        {"40", "%", 40.0},
        {" 12.5 ", "", 12.5},
        {"75%", "%", 75.0},
        {"75 %", "%", 75.0},
        {"120 BPM", "bpm", 120.0},
        // A unit of several words may be typed by its first ones.
        {"2s", "s fade in", 2.0},
        {"2 s fade", "s fade in", 2.0},
        {"2 S FADE IN", "s fade in", 2.0},
        {"2 fade in", "s fade in", std::nullopt},
        {"2 s in", "s fade in", std::nullopt},
        {"-1", "", -1.0},
        {"+ 3", "", 3.0},
        {".5", "", 0.5},
        {"1,5", "", 1.5},
        {"0,25", "s", 0.25},
        // A comma before three digits may group thousands: neither reading is taken.
        {"1,000", "", std::nullopt},
        {"75%", "", std::nullopt},
        {"75%", " (pan)", std::nullopt},
        {"abc", "%", std::nullopt},
        {"Open", "", std::nullopt},
        {"Red", "", std::nullopt},
        {"Gobo 3", "", std::nullopt},
        {"x12", "", std::nullopt},
        {"12x", "", std::nullopt},
        {"", "%", std::nullopt},
        {"%", "%", std::nullopt},
        {".", "", std::nullopt},
        {"-", "", std::nullopt},
        {"1e999", "", std::nullopt},
        {"1e3", "", std::nullopt},
        {"nan", "", std::nullopt},
        {"inf", "", std::nullopt},
        {"1.2.3", "", std::nullopt},
        {"1.5,2", "", std::nullopt},
        {"--5", "", std::nullopt},
        {"5 5", "", std::nullopt},
        {"0%75", "%", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TypedNumber::parse(c.text, c.unit), c.number) << c.text << " in " << c.unit;

    // Four hundred digits are beyond any double.
    EXPECT_FALSE(TypedNumber::parse(juce::String::repeatedString("9", 400)).has_value());
}

// A field takes a number of its range as it stands. Other text, a number outside the
// range and a fraction in a field of whole steps are refused with a console line that
// names the field and what it keeps (and, for a number outside, the range): never
// clamped or rounded to some other number.
TEST(TypedNumber, AFieldTakesItsRangeOrRefusesWithALine)
{
    const TypedNumber rows{"Button rows", {}, 1.0, 50.0, 1.0};
    const TypedNumber rate{"DMX frame rate", "fps", 1.0, 40.0};
    const TypedNumber fade{"Fade in", "s fade in", 0.0, 600.0, 0.1};
    const TypedNumber pan{"Pan", {}, -270.0, 270.0, 1.0};
    const TypedNumber big{"Device number", {}, 1.0, 1000000000.0, 1.0};
    const TypedNumber beam{"BeamWidth", " (Beam degrees)", 0.0, 180.0, 1.0};
    struct Case
    {
        const TypedNumber& field;
        const char* text;
        std::optional<double> value;
        const char* why; // the refusal's words, after the quoted text
    };
    const Case cases[] = {
        {rows, "7", 7.0, ""},
        {rows, "50", 50.0, ""},
        {rows, "1", 1.0, ""},
        {rows, "7.0", 7.0, ""},
        {rows, "1,5", {}, "is no whole number"},
        {rows, "-1", {}, "is outside 1 to 50"},
        {rows, "0", {}, "is outside 1 to 50"},
        {rows, "99", {}, "is outside 1 to 50"},
        {rows, "50.5", {}, "is outside 1 to 50"},
        {rows, "abc", {}, "is not a value"},
        {big, "1000000000", 1000000000.0, ""},
        {big, "1000000001", {}, "is outside 1 to 1000000000"},
        {rate, "12,5", 12.5, ""},
        {rate, "25 fps", 25.0, ""},
        {rate, "25fps", 25.0, ""},
        {rate, "0", {}, "is outside 1 to 40 fps"},
        {rate, "40.01", {}, "is outside 1 to 40 fps"},
        {rate, "", {}, "is not a value"},
        {rate, "1e999", {}, "is not a value"},
        {fade, "2s", 2.0, ""},
        {fade, "2,5 s", 2.5, ""},
        {fade, "2.5s fade in", 2.5, ""},
        {fade, "600", 600.0, ""},
        {fade, "-1", {}, "is outside 0 to 600 s"},
        {fade, "2 min", {}, "is not a value"},
        {pan, "-1", -1.0, ""},
        {pan, "-271", {}, "is outside -270 to 270"},
        {beam, "30 (Beam degrees)", 30.0, ""},
        {beam, "181", {}, "is outside 0 to 180 (Beam degrees)"},
    };
    for (const auto& c : cases)
    {
        takePendingConsoleText();
        const auto value = c.field.read(c.text, "10");
        ASSERT_EQ(value.has_value(), c.value.has_value()) << c.text << " in " << c.field.name;
        if (c.value)
            EXPECT_NEAR(*value, *c.value, 1e-9) << c.text;
        const auto line = takePendingConsoleText();
        if (c.value)
            EXPECT_TRUE(line.isEmpty()) << c.text;
        else
            EXPECT_TRUE(line.contains(c.field.name + ": \"" + c.text + "\" " + c.why + " (10 kept)"))
                << c.text << ": " << line;
    }

    EXPECT_EQ(rows.text(2.0), "2");
    EXPECT_EQ(rate.text(12.5), "12.5");
    EXPECT_EQ(rate.text(40.0), "40");
}

// A field whose box shows a second unit takes it too: the tempo shows its speed in
// percent beside the beats a minute, 100 % being 120 bpm, so "75%" is 90 bpm.
TEST(TypedNumber, AFieldTakesTheSecondUnitItShows)
{
    TypedNumber tempo{"Tempo", "bpm", 30.0, 480.0};
    tempo.otherUnit = "%";
    tempo.otherUnitSize = 1.2;
    struct Case
    {
        const char* text;
        std::optional<double> bpm;
    };
    const Case cases[] = {{"75%", 90.0},    {"75 %", 90.0}, {"100%", 120.0}, {"90", 90.0},
                          {"90 BPM", 90.0}, {"20%", {}},    {"%", {}},       {"75% bpm", {}}};
    for (const auto& c : cases)
    {
        takePendingConsoleText();
        const auto bpm = tempo.read(c.text, "120");
        ASSERT_EQ(bpm.has_value(), c.bpm.has_value()) << c.text;
        if (c.bpm)
            EXPECT_NEAR(*bpm, *c.bpm, 1e-9) << c.text;
        EXPECT_EQ(takePendingConsoleText().isEmpty(), c.bpm.has_value()) << c.text;
    }
}

// A field whose range limits what is typed holds a number beyond it to the nearer end
// (a fader level of 150 % is full); a field that stores what is typed takes any number
// (whole ones within what an int holds). Either still refuses text that is no number.
TEST(TypedNumber, AFieldHeldToItsRangeOrStoringAsTypedRefusesOnlyWhatIsNoNumber)
{
    TypedNumber level{"Fader level", "%", 0.0, 100.0};
    level.heldToRange = true;
    const auto rate = TypedNumber::anyNumber("DMX frame rate", "fps");
    const auto rows = TypedNumber::anyWholeNumber("Button rows");
    struct Case
    {
        const TypedNumber& field;
        const char* text;
        std::optional<double> value;
    };
    const Case cases[] = {
        {level, "50", 50.0},
        {level, "100", 100.0},
        {level, "150", 100.0},
        {level, "0", 0.0},
        {level, "-5", 0.0},
        {level, "abc", {}},
        {level, "1abc", {}},
        {level, "1e999", {}},
        {rate, "100 fps", 100.0},
        {rate, "-5", -5.0},
        {rate, "0,5", 0.5},
        {rate, "nan", {}},
        {rate, "", {}},
        {rows, "99", 99.0},
        {rows, "0", 0.0},
        {rows, "-3", -3.0},
        {rows, "2147483647", 2147483647.0},
        {rows, "2147483648", {}},
        {rows, "1.5", {}},
        {rows, "12abc", {}},
    };
    for (const auto& c : cases)
    {
        takePendingConsoleText();
        const auto value = c.field.read(c.text, "10");
        EXPECT_EQ(value, c.value) << c.text << " in " << c.field.name;
        EXPECT_EQ(takePendingConsoleText().contains(c.field.name + ": \"" + c.text + "\""),
                  !c.value.has_value())
            << c.text;
    }
}
