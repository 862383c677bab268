/*
 * Checks how the times in a cue's row become in, hold and out milliseconds for the channel
 * categories. The fixture stores one cue, a test changes its columns with set(), and a CueModel
 * built afterwards reads the row. Position, colour and dimmer inherit the general times, while the
 * other non-general categories start at once and hold for the general fade-in plus hold.
 * getTimings returns the raw seconds per column and has to keep them within the same limits as
 * getCategoryTimings.
 */
#include "database/CueModel.h"
#include "database/DbTestSupport.h"

#include <cmath>
#include <limits>

// Read as (in, hold, out, timed) in failure messages.
static void PrintTo(const CueModel::Timing& t, std::ostream* os)
{
    *os << "(" << t.inMs << ", " << t.holdMs << ", " << t.outMs << ", " << t.timed << ")";
}

namespace
{
using Timing = CueModel::Timing;

// One cue whose general times are in 2 s, hold 3 s, out 1 s.
class CueTimingTest : public ShowDbTest
{
protected:
    void SetUp() override
    {
        ShowDbTest::SetUp();
        db->execQuery("INSERT INTO Looks(Name) VALUES('look')");
        // Each id has to be fetched before the next insert replaces it; the cue row needs both.
        const int look = db->lastInsertId();
        db->execQuery("INSERT INTO Cuelists(Name) VALUES('list')");
        const int list = db->lastInsertId();
        db->execQuery(
            "INSERT INTO Cues(CuelistID, LookID, FadeInTime, HoldTime, FadeOutTime) VALUES(?,?,2,3,1)",
            {list, look});
        cueId = db->lastInsertId();
    }

    // Writes one timing column, in seconds. SQL cannot bind a column name, so that part is
    // concatenated and has to be a column of Cues; the value and the id are bound.
    void set(const char* column, const DbValue& seconds)
    {
        db->execQuery(juce::String("UPDATE Cues SET ") + column + "=? WHERE CueID=?", {seconds, cueId});
    }

    int cueId = 0;
};

// With nothing but the general times set.
const Timing fading{2000, 3000, 1000, true};
// The hold covers the general fade-in as well, 2000 + 3000 = 5000 ms, and the out time is 10 ms
// instead of the general 1000.
const Timing snapping{0, 5000, 10, false};

// No category column is set, so the results come from the general times alone. Asking for the
// whole array and asking for one category at a time have to agree.
TEST_F(CueTimingTest, CategoriesWithoutTimesFadeOrSnapByKind)
{
    const CueModel cue(cueId);
    const auto timings = cue.getCategoryTimings();
    const Timing expected[numChannelCategories] = {
        fading,   // general
        fading,   // position
        fading,   // colour
        snapping, // gobo
        snapping, // focus
        snapping, // shape
        snapping, // beam
        fading,   // dimmer
        snapping, // control
    };
    // Fetched first, because getTiming derives the other categories from the general timing it is
    // handed.
    const Timing general = cue.getTiming(channelCategoryGeneral, {});
    for (int c = 0; c < numChannelCategories; ++c)
    {
        const auto category = static_cast<TalvoChannelCategory>(c);
        EXPECT_EQ(timings[(size_t)c], expected[c]) << "category " << c;
        EXPECT_EQ(cue.getTiming(category, general), expected[c]) << "category " << c;
    }
    EXPECT_EQ(prompts.count(), 0u);
}

// One stored value and the timing it must give its category; the times that were not set keep
// their default.
struct ColumnCase
{
    const char* column;
    double seconds;
    TalvoChannelCategory category;
    Timing expected;

    friend void PrintTo(const ColumnCase& c, std::ostream* os) { *os << c.column << " = " << c.seconds; }
};

class CueTimingColumnTest : public CueTimingTest, public ::testing::WithParamInterface<ColumnCase>
{
};

// A finite value replaces one time and marks the category as timed. GoboHold = 4 gives {0, 4000,
// 10, true}: the stored hold is taken as it is, without the general fade-in added.
TEST_P(CueTimingColumnTest, ASetColumnOverridesOneTimeOfItsCategory)
{
    const auto& c = GetParam();
    set(c.column, c.seconds);
    const CueModel cue(cueId);
    const auto timings = cue.getCategoryTimings();
    EXPECT_EQ(timings[(size_t)c.category], c.expected);
    EXPECT_EQ(cue.getTiming(c.category, timings[0]), c.expected);
    // The other categories keep their defaults (those of the general times when the
    // general ones changed).
    for (int other = 1; other < numChannelCategories; ++other)
        if (other != c.category && c.category != channelCategoryGeneral)
            EXPECT_EQ(timings[(size_t)other].timed, other == 1 || other == 2 || other == 7) << other;
}

// Zero counts as set: ShapeIn = 0 gives the same numbers as an empty column but turns timed on.
// Infinity counts as unset, so GoboIn gives plain snapping. In double, 1.001 and 2.03 times 1000
// fall just under 1001 and 2030, so plain truncation would lose a millisecond. The index keeps
// test names unique if a column is listed twice.
INSTANTIATE_TEST_SUITE_P(
    CueColumns, CueTimingColumnTest,
    ::testing::Values(ColumnCase{"PosIn", 0.5, channelCategoryPosition, {500, 3000, 1000, true}},
                      ColumnCase{"GoboHold", 4.0, channelCategoryGobo, {0, 4000, 10, true}},
                      ColumnCase{"DimOut", -1.0, channelCategoryDimmer, {2000, 3000, -1000, true}},
                      ColumnCase{"CtrlIn", 0.0015, channelCategoryControl, {1, 5000, 10, true}},
                      ColumnCase{"BeamOut", -0.0015, channelCategoryBeam, {0, 5000, -1, true}},
                      ColumnCase{"ColIn", 1.001, channelCategoryColour, {1001, 3000, 1000, true}},
                      ColumnCase{"FocusHold", 2.03, channelCategoryFocus, {0, 2030, 10, true}},
                      ColumnCase{"ShapeIn", 0.0, channelCategoryShape, {0, 5000, 10, true}},
                      ColumnCase{"GoboIn", std::numeric_limits<double>::infinity(), channelCategoryGobo,
                                 snapping},
                      ColumnCase{"FadeOutTime", -1.0, channelCategoryGeneral, {2000, 3000, -1000, true}}),
    [](const auto& info) { return std::string(info.param.column) + std::to_string(info.index); });

TEST_F(CueTimingTest, GeneralTimesSetTheDefaultsOfTheOthers)
{
    set("FadeInTime", 0.25);
    set("HoldTime", 0.0);
    set("FadeOutTime", 4.5);
    set("PosIn", 1.0);
    const auto timings = CueModel(cueId).getCategoryTimings();
    EXPECT_EQ(timings[channelCategoryGeneral], (Timing{250, 0, 4500, true}));
    EXPECT_EQ(timings[channelCategoryPosition], (Timing{1000, 0, 4500, true}));
    EXPECT_EQ(timings[channelCategoryColour], (Timing{250, 0, 4500, true}));
    // The hold is 250 + 0; the general fade-out of 4500 does not reach a snapping category.
    EXPECT_EQ(timings[channelCategoryGobo], (Timing{0, 250, 10, false}));
}

// The fixture inserts a single cue, so this id has no row. That is not an error and shows no
// prompt: the general times count as zero, a zero fade-out comes out as 10 ms, and the dimmer is
// still timed.
TEST_F(CueTimingTest, MissingCueGetsDefaultsOfZeroGeneralTimes)
{
    const auto timings = CueModel(cueId + 100).getCategoryTimings();
    EXPECT_EQ(timings[channelCategoryGeneral], (Timing{0, 0, 10, false}));
    EXPECT_EQ(timings[channelCategoryDimmer], (Timing{0, 0, 10, true}));
    EXPECT_EQ(timings[channelCategoryBeam], (Timing{0, 0, 10, false}));
    EXPECT_EQ(prompts.count(), 0u);
}

// Reads from a closed database end in the same defaults as a missing row, but each one shows a
// prompt.
TEST_F(CueTimingTest, FailedReadGivesTheDefaults)
{
    db->db.close();
    const CueModel cue(cueId);
    const auto timings = cue.getCategoryTimings();
    EXPECT_EQ(timings[channelCategoryGeneral], (Timing{0, 0, 10, false}));
    EXPECT_EQ(timings[channelCategoryColour], (Timing{0, 0, 10, true}));
    // The general timing comes from the argument and not from the failed read, so the hold is
    // still 2000 + 3000 ms.
    EXPECT_EQ(cue.getTiming(channelCategoryGobo, fading), snapping);
    const auto times = cue.getTimings();
    EXPECT_EQ(times.at("HoldTime"), 0.0f);
    EXPECT_EQ(times.at("CtrlIn"), CueModel::unsetTime);
    EXPECT_EQ(prompts.count(), 3u); // "Database not open", once per read
}

TEST_F(CueTimingTest, RawTimesMarkUnsetCategoryColumns)
{
    set("DimOut", 0.75);
    const auto times = CueModel(cueId).getTimings();
    // Three times for each of the nine categories, the general one included.
    ASSERT_EQ(times.size(), 27u);
    for (const auto& [column, seconds] : times)
    {
        if (column == "DimOut")
            EXPECT_FLOAT_EQ(seconds, 0.75f);
        else if (column == "FadeInTime")
            EXPECT_FLOAT_EQ(seconds, 2.0f);
        else if (column == "HoldTime")
            EXPECT_FLOAT_EQ(seconds, 3.0f);
        else if (column == "FadeOutTime")
            EXPECT_FLOAT_EQ(seconds, 1.0f);
        else
            EXPECT_EQ(seconds, CueModel::unsetTime) << column;
    }
    for (const char* name :
         {"PosIn", "PosHold", "ColOut", "GoboIn", "FocusHold", "ShapeOut", "BeamIn", "DimIn", "CtrlOut"})
        EXPECT_EQ(times.count(name), 1u) << name;

    const auto missing = CueModel(cueId + 100).getTimings();
    ASSERT_EQ(missing.size(), 27u);
    EXPECT_EQ(missing.at("FadeInTime"), 0.0f);
    EXPECT_EQ(missing.at("HoldTime"), 0.0f);
    // The mark for an unset column lies outside what a stored time can read as, since fade-outs
    // stop at -1.
    EXPECT_EQ(missing.at("DimOut"), -2.0f);
}

// A show file may hold any number in a timing column; both readers take it as the
// editor could have written it: a fade or hold from 0 to a day (86 400 s), a fade-out
// below zero as "No Fade" (-1).
TEST_F(CueTimingTest, StoredTimesAreHeldToWhatTheEditorStores)
{
    struct Case
    {
        const char* column;
        double stored;
        float read;   // by getTimings, in seconds
        Timing timed; // the entry of the column's category
        TalvoChannelCategory category;
    };
    // The lower limit is -1 s for a fade-out but 0 for a fade-in or hold. A day is 86 400 000 ms,
    // which still fits an int.
    const Case cases[] = {
        {"FadeInTime", 1.0e30, 86400.0f, {86400000, 3000, 1000, true}, channelCategoryGeneral},
        {"HoldTime", 90000.0, 86400.0f, {2000, 86400000, 1000, true}, channelCategoryGeneral},
        {"FadeOutTime", 1.0e30, 86400.0f, {2000, 3000, 86400000, true}, channelCategoryGeneral},
        {"FadeOutTime", -1.0e30, -1.0f, {2000, 3000, -1000, true}, channelCategoryGeneral},
        {"FadeInTime", -5.0, 0.0f, {0, 3000, 1000, true}, channelCategoryGeneral},
        {"PosIn", 1.0e30, 86400.0f, {86400000, 3000, 1000, true}, channelCategoryPosition},
        {"GoboHold", -1.0e30, 0.0f, {0, 0, 10, true}, channelCategoryGobo},
        // -2 would read as "unset" in the editor; a negative fade-out is "No Fade".
        {"DimOut", -2.0, -1.0f, {2000, 3000, -1000, true}, channelCategoryDimmer},
        {"CtrlOut", 86400.0, 86400.0f, {0, 5000, 86400000, true}, channelCategoryControl},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.column) + " = " + juce::String(c.stored));
        // Puts the shared row back to its starting times, so that no case inherits the value
        // stored by the one before.
        db->execQuery("UPDATE Cues SET FadeInTime=2, HoldTime=3, FadeOutTime=1, PosIn=NULL, GoboHold=NULL, "
                      "DimOut=NULL, CtrlOut=NULL WHERE CueID=?",
                      {cueId});
        set(c.column, c.stored);
        const CueModel cue(cueId);
        EXPECT_EQ(cue.getTimings().at(c.column), c.read);
        EXPECT_EQ(cue.getCategoryTimings()[(size_t)c.category], c.timed);
    }
}

// Fractions are cut, not rounded: 4.1239 s gives 4123 ms and -0.0015 s gives -1. Results beyond
// the int range stop at plus or minus maxInt, and NaN gives 0.
TEST(CueTimingConversion, SecondsBecomeWholeMillisecondsTowardZero)
{
    const int maxInt = std::numeric_limits<int>::max();
    struct Case
    {
        double seconds;
        int ms;
    };
    const Case cases[] = {
        {0.0015, 1},        {-1.0, -1000},     {-0.0015, -1},       {1.001, 1001},
        {2.03, 2030},       {0.0009, 0},       {4.1239, 4123},      {1.0e12, maxInt},
        {-1.0e12, -maxInt}, {std::nan(""), 0}, {1.0f * 1.1f, 1100}, // a float read back from the
                                                                    // show: 1.10000002384
    };
    for (const auto& c : cases)
        EXPECT_EQ(CueModel::secondsToMs(c.seconds), c.ms) << c.seconds;
}
} // namespace
