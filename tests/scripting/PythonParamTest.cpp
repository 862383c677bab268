/*
 * Round-trips script parameters between text and value. The table tests build a fresh parameter
 * for each row, pass text to setValue or a value to the constructor, and compare the stored member
 * or the text from getValue, so no row depends on the one before it. Parsing takes the usable
 * start of a text and never reports an error; what happens to text without a usable number differs
 * between the parameter kinds, and the tables pin that down.
 */
#include <gtest/gtest.h>

#include "database/DbTestSupport.h"
#include "scripting/PythonParam.h"

#include <cmath>
#include <limits>

namespace
{
struct TextCase
{
    const char* text;
    int expected;
};

TEST(PythonParamInt, ReadsLeadingIntegerAsAtoiDoes)
{
    // Text without a leading number gives 0 rather than the constructor's value. "3.9" stops at
    // the point and gives 3, and eleven digits are past the range of int, so they end at its
    // limits.
    const TextCase cases[] = {
        {"42", 42},
        {"-17", -17},
        {"  +8", 8},
        {"7 lamps", 7},
        {"lamps", 0},
        {"", 0},
        {"3.9", 3},
        {"99999999999", std::numeric_limits<int>::max()},
        {"-99999999999", std::numeric_limits<int>::min()},
    };
    for (const auto& c : cases)
    {
        // The limits 0 and 10 do not bound setValue: 42 and -17 are stored as they come. Neither 5
        // nor the switch's 1 is an expected result, so a setValue that did nothing would fail in
        // every row.
        PythonParamInt p("n", "", 0, 10, 5);
        p.setValue(c.text);
        EXPECT_EQ(p.value, c.expected) << c.text;
        PythonParamEnum e("s", {"a", "b"}, 1);
        e.setValue(c.text);
        EXPECT_EQ(e.value, c.expected) << c.text;
    }
}

TEST(PythonParamInt, TextReadsBackAndSwitchKeepsIndexBeyondOptions)
{
    PythonParamInt p("n", "", 0, 10, -123);
    EXPECT_EQ(p.getValue(), "-123");
    PythonParamEnum e("s", {"a", "b"}, 0);
    e.setValue(e.getValue());
    EXPECT_EQ(e.value, 0);
    // Two options mean indexes 0 and 1, yet 9 is kept, so code that looks up an option by this
    // value has to check the range itself.
    e.setValue("9");
    EXPECT_EQ(e.value, 9);
    EXPECT_EQ(e.getValue(), "9");
}

TEST(PythonParamFloat, TextsHoldSixSignificantDigits)
{
    struct Case
    {
        float value;
        const char* text;
    };
    // Plain notation ends at six digits: 1000000 needs seven and becomes 1e+06, while 12 loses its
    // decimal point.
    const Case cases[] = {{0.5f, "0.5"}, {12.0f, "12"}, {1.0e6f, "1e+06"}, {-0.25f, "-0.25"}, {0.0f, "0"}};
    for (const auto& c : cases)
    {
        PythonParamFloat p("f", "", 0, 1, c.value, false);
        EXPECT_EQ(p.getValue(), c.text);
    }

    // A value that needs more than six digits is written rounded to six, and reads
    // back as the rounded value; one that fits keeps its value.
    struct Rounded
    {
        float value;
        const char* text;
        float readBack;
    };
    // For example, 16777215 is written as 1.67772e+07, which reads back as 16777200, so the last
    // digits are lost for good.
    const Rounded rounded[] = {
        {0.1234567f, "0.123457", 0.123457f},
        {1.0f / 3.0f, "0.333333", 0.333333f},
        {123456.789f, "123457", 123457.0f},
        {1234567.0f, "1.23457e+06", 1234570.0f},
        {16777215.0f, "1.67772e+07", 16777200.0f},
        {-2.5e-30f, "-2.5e-30", -2.5e-30f},
        {1.0e-7f, "1e-07", 1.0e-7f},
        {0.1f, "0.1", 0.1f},
        {3.4e38f, "3.4e+38", 3.4e38f},
    };
    for (const auto& c : rounded)
    {
        PythonParamFloat p("f", "", 0, 1, c.value, false);
        EXPECT_EQ(p.getValue(), c.text);
        // The starting 99 matches no readBack, which exposes a setValue that leaves the value
        // alone.
        PythonParamFloat q("f", "", 0, 1, 99.0f, false);
        q.setValue(p.getValue());
        EXPECT_EQ(q.value, c.readBack) << c.text;
    }
}

TEST(PythonParamFloat, ParsesLeadingNumberAndRefusesNonFinite)
{
    struct Case
    {
        const char* text;
        float expected;
    };
    // Two different fallbacks apply. Empty text, words, "inf" and "nan" give 0, but 1e39 is a
    // number too large for a float (about 3.4e38 at most) and leaves the 4 from the constructor in
    // place.
    const Case cases[] = {{"", 0.0f},     {"abc", 0.0f},   {"  2.5xyz", 2.5f}, {"+1e2", 100.0f},
                          {"-.5", -0.5f}, {"7.", 7.0f},    {"inf", 0.0f},      {"nan", 0.0f},
                          {"1e39", 4.0f}, {"-1e39", 4.0f}, {"3e-2", 0.03f}};
    for (const auto& c : cases)
    {
        PythonParamFloat p("f", "", 0, 1, 4.0f, false);
        p.setValue(c.text);
        EXPECT_EQ(p.value, c.expected) << c.text;
    }
}

TEST(PythonParamFloat, TextDoesNotDependOnTheCLocale)
{
    // Under a decimal comma the C library's own conversions would write "0,75" and stop reading
    // "1.25" at the point, giving 1.
    CommaDecimalLocale comma;
    OMBRA_REQUIRE_TOOL(comma.ok(), "no locale with a decimal comma");
    PythonParamFloat p("f", "", 0, 1, 0.75f, false);
    EXPECT_EQ(p.getValue(), "0.75");
    p.setValue("1.25");
    EXPECT_EQ(p.value, 1.25f);
}

TEST(PythonParamRgb, ReadsComponentsUntilTheFirstMismatch)
{
    struct Case
    {
        const char* text;
        int r, g, b;
    };
    // Reading stops at the first mismatch and later components keep their constructor values:
    // "10:20" leaves blue at 3. Spaces before a number are skipped, but in "5 :6:7" the space
    // stands where the colon is due, so only red changes. Values such as -4 and 300 are not
    // clamped.
    const Case cases[] = {
        {"10:20:30", 10, 20, 30}, {"10:20", 10, 20, 3}, {"x:1:2", 1, 2, 3},       {"", 1, 2, 3},
        {" 5: 6:7", 5, 6, 7},     {"5 :6:7", 5, 2, 3},  {"-4:300:9", -4, 300, 9},
    };
    for (const auto& c : cases)
    {
        PythonParamRgb p("c", 1, 2, 3);
        p.setValue(c.text);
        EXPECT_EQ(p.red, c.r) << c.text;
        EXPECT_EQ(p.green, c.g) << c.text;
        EXPECT_EQ(p.blue, c.b) << c.text;
    }
    PythonParamRgb p("c", 255, 0, 128);
    EXPECT_EQ(p.getValue(), "255:0:128");
}

TEST(PythonParamTitle, HasEmptyTextAndIgnoresValues)
{
    PythonParamTitle t("Heading");
    t.setValue("12");
    EXPECT_EQ(t.getValue(), "");
    EXPECT_EQ(t.name, "Heading");
}
} // namespace
