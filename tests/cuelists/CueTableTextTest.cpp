/*
 * Checks, mostly from tables of cases, the text side of the cue table: what a column number stands
 * for, how a timing value reads in its cell, and how typed cue numbers, times and cuelist numbers
 * are parsed. The parsers answer with an optional that is empty when the text is refused. For cue
 * numbers and times a refusal also leaves a line in the pending console text, which the tests
 * share, so they empty it before a call and read it straight after.
 */
#include "base/TermMsg.h"
#include "cuelists/CueEditParsing.h"
#include "cuelists/CueTableColumns.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(CueTableColumns, TimingColumnsMapToTheirCategoryAndDatabaseColumn)
{
    struct Case
    {
        int column, category;
        const char* title;
        // Null where the column is expected to have no database column.
        const char* dbColumn;
    };
    // From column 9 on, the cases fit groups of three in the order In, Hold, Out: category =
    // (column - 9) / 3 + 1, and the remainder picks the member. Column 17 gives 8 / 3 = 2, so
    // category 3, with remainder 2, so Out. Column 33 lies past the last group and falls back to
    // category 0 with an empty title.
    const Case cases[] = {
        {1, 0, "Cue No", nullptr},      {5, 0, "Action when done", nullptr},
        {6, 0, "In", "FadeInTime"},     {7, 0, "Hold", "HoldTime"},
        {8, 0, "Out", "FadeOutTime"},   {9, 1, "Pos:In", "PosIn"},
        {11, 1, "Pos:Out", "PosOut"},   {12, 2, "Col:In", "ColIn"},
        {17, 3, "Gobo:Out", "GoboOut"}, {19, 4, "Focus:Hold", "FocusHold"},
        {21, 5, "Shape:In", "ShapeIn"}, {26, 6, "Beam:Out", "BeamOut"},
        {28, 7, "Dim:Hold", "DimHold"}, {30, 8, "Ctrl:In", "CtrlIn"},
        {32, 8, "Ctrl:Out", "CtrlOut"}, {33, 0, "", nullptr},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ((int)CueTableColumns::categoryOf(c.column), c.category) << c.column;
        EXPECT_EQ(CueTableColumns::title(c.column), c.title) << c.column;
        // EXPECT_EQ on two C strings compares addresses, which suits only the null case;
        // EXPECT_STREQ compares the characters.
        if (c.dbColumn == nullptr)
            EXPECT_EQ(CueTableColumns::dbColumn(c.column), nullptr) << c.column;
        else
            EXPECT_STREQ(CueTableColumns::dbColumn(c.column), c.dbColumn) << c.column;
    }
}

TEST(CueTableColumns, TimingCellTexts)
{
    // -2 leaves the cell empty whatever the flag says, while -1 reads "No Fade" only with the flag
    // set and is otherwise printed as a plain number.
    EXPECT_EQ(CueTableColumns::timingText(-2.0f, false), "");
    EXPECT_EQ(CueTableColumns::timingText(-2.0f, true), "");
    EXPECT_EQ(CueTableColumns::timingText(-1.0f, true), "No Fade");
    EXPECT_EQ(CueTableColumns::timingText(-1.0f, false), "-1.00");
    EXPECT_EQ(CueTableColumns::timingText(0.0f, false), "0.00");
    EXPECT_EQ(CueTableColumns::timingText(2.5f, true), "2.50");
    // Rounded, not cut off: truncating 0.126 would give 0.12.
    EXPECT_EQ(CueTableColumns::timingText(0.126f, false), "0.13");

    // One entry for each of the columns 1 to 32, at index column - 1, with two rows in each.
    std::vector<juce::StringArray> texts(32);
    for (auto& column : texts)
        column = {"", ""};
    texts[9 - 1].set(1, "1.00");     // Pos:In
    texts[29 - 1].set(0, "No Fade"); // Dim:Out
    // Text in a single row is enough for a column to count, "No Fade" included, and the result
    // holds column numbers, not indices.
    EXPECT_EQ(CueTableColumns::usedCategoryColumns(texts), (std::vector<int>{9, 29}));
}

// A cue number is taken as the table shows it, major and minor part; anything else
// is refused with a console line, never read as the number it starts with.
TEST(CueEditParsing, CueNumbers)
{
    using N = std::optional<std::pair<int, int>>;
    // The minor part is a whole number, not a decimal fraction: "12.25" gives 25. As an integer,
    // 05 would be the same as 5, so "4.05" is refused rather than taken for 4.5. A missing minor
    // part counts as 0, but a missing major part is refused.
    const std::pair<const char*, N> cases[] = {{"4", N({4, 0})},        {"4.", N({4, 0})},
                                               {"3.5", N({3, 5})},      {" 12.25", N({12, 25})},
                                               {"1,5", N({1, 5})},      {"4.0", N({4, 0})},
                                               {"0", N({0, 0})},        {"4.x", std::nullopt},
                                               {"1abc", std::nullopt},  {"4.05", std::nullopt},
                                               {"-2", std::nullopt},    {"x", std::nullopt},
                                               {"", std::nullopt},      {".5", std::nullopt},
                                               {"1e999", std::nullopt}, {"99999999999", std::nullopt},
                                               {"1.5.2", std::nullopt}, {"1.9999999999", std::nullopt}};
    for (const auto& [text, number] : cases)
    {
        takePendingConsoleText();
        EXPECT_EQ(CueEditParsing::cueNumber(text, "2"), number) << text;
        const auto line = takePendingConsoleText();
        // Checked in both directions: a refusal without its line fails, and so does an accepted
        // number that leaves one.
        EXPECT_EQ(line.contains("Cue number: \"" + juce::String(text) + "\""), !number.has_value())
            << text << ": " << line;
        EXPECT_EQ(line.contains("(2 kept)"), !number.has_value()) << text;
    }
    // A number that no cue can have says why, not that it is no value.
    for (const auto* text : {"4.05", ".5", "1.9999999999"})
    {
        takePendingConsoleText();
        EXPECT_FALSE(CueEditParsing::cueNumber(text, "2"));
        const auto line = takePendingConsoleText();
        EXPECT_TRUE(line.contains("is no cue number") && !line.contains("is not a value"))
            << text << ": " << line;
    }
}

// Typed times: a number of seconds, with a decimal point or comma; text with
// anything else, not-a-number, infinite and negative times are refused with a line,
// and so is one longer than a day.
TEST(CueEditParsing, TimesAreFiniteAndNotNegative)
{
    // One trailing "s" is allowed, exponents are not, even where the value would fit, as in "1e1".
    // The upper limit itself is accepted: 24 * 3600 = 86400.
    const std::pair<const char*, std::optional<float>> cases[] = {
        {"2.5", 2.5f},          {" 3", 3.0f},
        {"1.5s", 1.5f},         {"0", 0.0f},
        {"1,5", 1.5f},          {"1.5 abc", std::nullopt},
        {"1e1", std::nullopt},  {"", std::nullopt},
        {"abc", std::nullopt},  {"nan", std::nullopt},
        {"NAN", std::nullopt},  {"inf", std::nullopt},
        {"-1", std::nullopt},   {"-0.5", std::nullopt},
        {"86400", 86400.0f},    {"86401", std::nullopt},
        {"1e30", std::nullopt}, {"1abc", std::nullopt}};
    for (const auto& [text, seconds] : cases)
    {
        takePendingConsoleText();
        EXPECT_EQ(CueEditParsing::time("Fade in", text, "1.00"), seconds) << text;
        const auto line = takePendingConsoleText();
        EXPECT_EQ(line.contains("Fade in: \"" + juce::String(text) + "\""), !seconds.has_value()) << text;
    }
    takePendingConsoleText();
    // Only the message matters here, so the returned optional is dropped.
    CueEditParsing::time("Hold", "-1", "1.00");
    EXPECT_TRUE(takePendingConsoleText().contains("Hold: \"-1\" is outside 0 to 86400 s (1.00 kept)"));
}

TEST(CueEditParsing, CuelistNumbers)
{
    // Empty text is an answer of its own, -1, and not a refusal. Negative numbers pass through
    // unchanged, so a result need not be positive. A comma is refused here, unlike in cue numbers
    // and times.
    const std::pair<const char*, std::optional<int>> cases[] = {{"", -1},
                                                                {"7", 7},
                                                                {"-3", -3},
                                                                {"7b", std::nullopt},
                                                                {"abc", std::nullopt},
                                                                {"b7", std::nullopt},
                                                                {"1,5", std::nullopt}};
    for (const auto& [text, number] : cases)
        EXPECT_EQ(CueEditParsing::cuelistNumber(text), number) << text;
}
