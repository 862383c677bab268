/*
 * Checks that DbModel reads and writes single columns of one row, and that its setters report
 * their writes to the observer, or once at the end when a transaction surrounds them. Values are
 * read back through the model and also by plain SQL, which shows the form in which they were
 * stored. ThingModel joins in for floats kept as text, which have to survive a locale with a
 * decimal comma.
 */
#include "DbTestSupport.h"

#include "database/DbModel.h"
#include "database/ThingModel.h"

namespace
{
class DbModelTest : public ShowDbTest
{
protected:
    void SetUp() override
    {
        ShowDbTest::SetUp();
        db->execQuery("INSERT INTO Looks (LookID, Name) VALUES (1, 'look')");
        db->execQuery("INSERT INTO Cuelists (CuelistID, Name) VALUES (1, 'list')");
        db->execQuery("INSERT INTO Cues (CueID, CuelistID, LookID) VALUES (3, 1, 1)");
        db->addObs(&observer);
    }
    void TearDown() override
    {
        db->deleteObs(&observer);
        ShowDbTest::TearDown();
    }

    RecordingObserver observer;
    // Constructed before SetUp inserts the row, so the id here has to match the one written there.
    DbModel cue{3, "Cues", "CueID"};
};
} // namespace

// A NULL column and a missing row look alike to the caller: both give 0, empty text or 0.0,
// without an error prompt.
TEST_F(DbModelTest, NullAndMissingRowsReadAsDefaults)
{
    const DbModel missing(99, "Cues", "CueID");
    for (const DbModel* model : {static_cast<const DbModel*>(&cue), &missing})
    {
        EXPECT_EQ(model->getIntField("FinishAction"), 0);
        EXPECT_EQ(model->getStringField("Name"), "");
        EXPECT_EQ(model->getFloatField("PosIn"), 0.0f);
    }
    EXPECT_EQ(cue.getIntField("NumberMajor"), 1); // schema default
    EXPECT_FLOAT_EQ(cue.getFloatField("FadeInTime"), 1.0f);
    // A schema default belongs to stored rows, so a missing row gives 0 and not 1.
    EXPECT_EQ(missing.getIntField("NumberMajor"), 0);
    EXPECT_EQ(prompts.count(), 0u);
}

TEST_F(DbModelTest, SettersWriteOneColumnAndReport)
{
    cue.setIntField("FinishAction", 4, dbChangeInterim); // int, text and null report type 1
    cue.setStringField("Name", "Intro \\ back'slash", dbChangeInterim);
    cue.setFloatField("PosIn", 2.5f, dbChangeComplete);
    cue.setFloatField("PosOut", 0.25f, dbChangeInterim);
    cue.setFieldNull("Description", dbChangeInterim);

    EXPECT_EQ(cue.getIntField("FinishAction"), 4);
    EXPECT_EQ(cue.getStringField("Name"), "Intro \\ back'slash"); // stored as typed
    EXPECT_FLOAT_EQ(cue.getFloatField("PosIn"), 2.5f);
    EXPECT_EQ(count("SELECT count(*) FROM Cues WHERE CueID=3 AND Description IS NULL"), 1);
    // Only the float setter passes on the type it was given, which makes the PosOut write the
    // single interim entry.
    EXPECT_EQ(observer.changes, (std::vector<RecordedChange>{{"Cues", 3, dbChangeComplete},
                                                             {"Cues", 3, dbChangeComplete},
                                                             {"Cues", 3, dbChangeComplete},
                                                             {"Cues", 3, dbChangeInterim},
                                                             {"Cues", 3, dbChangeComplete}}));
}

// Rounding goes by decimals, not significant digits, so 1.0e-7 becomes 0.0. The float nearest to
// 12345.678 is 12345.677734375, hence the last stored text.
TEST_F(DbModelTest, FloatsAreRoundedToSixDecimals)
{
    const struct
    {
        float value;
        const char* stored;
    } cases[] = {{0.1234567f, "0.123457"},
                 {2.0f, "2.0"},
                 {-1.5f, "-1.5"},
                 {1.0e-7f, "0.0"},
                 {12345.678f, "12345.677734"}};
    for (const auto& c : cases)
    {
        cue.setFloatField("HoldTime", c.value, dbChangeComplete);
        EXPECT_EQ(text("SELECT CAST(HoldTime AS text) FROM Cues WHERE CueID=3"), c.stored) << c.value;
    }
}

TEST_F(DbModelTest, NonFiniteFloatIsRefused)
{
    // Stored first, so that a NaN or infinity that got through would show as a changed value.
    cue.setFloatField("HoldTime", 3.0f, dbChangeComplete);
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
        cue.setFloatField("HoldTime", bad, dbChangeComplete);
    EXPECT_FLOAT_EQ(cue.getFloatField("HoldTime"), 3.0f);
}

// The writes hit different columns of the same row, so they merge into one report, which is held
// back until endTransaction.
TEST_F(DbModelTest, ThreeWritesInOneTransactionGiveOneNotification)
{
    db->startTransaction();
    cue.setIntField("NumberMajor", 2, dbChangeComplete);
    cue.setIntField("NumberMinor", 5, dbChangeComplete);
    cue.setIntField("FinishAction", 1, dbChangeComplete);
    EXPECT_TRUE(observer.changes.empty());
    EXPECT_TRUE(db->endTransaction());
    EXPECT_EQ(observer.changes, (std::vector<RecordedChange>{{"Cues", 3, dbChangeComplete}}));
}

// Reading and writing the unknown column raise one prompt each, but only the write is reported.
TEST_F(DbModelTest, UnknownColumnShowsErrorBoxButStillReports)
{
    EXPECT_EQ(cue.getIntField("NoSuchColumn"), 0);
    cue.setIntField("NoSuchColumn", 1, dbChangeComplete);
    // Asserted, because the next line indexes the first request.
    ASSERT_EQ(prompts.count(), 2u);
    EXPECT_EQ(prompts.requests()[0].title, "SQLITE_ERROR");
    EXPECT_EQ(observer.changes.size(), 1u);

    // A write to a missing row changes nothing but is reported.
    DbModel(77, "Cues", "CueID").setIntField("NumberMajor", 9, dbChangeComplete);
    EXPECT_EQ(observer.changes.back(), (RecordedChange{"Cues", 77, dbChangeComplete}));
    EXPECT_EQ(count("SELECT count(*) FROM Cues WHERE NumberMajor=9"), 0);
}

TEST_F(DbModelTest, FloatsSurviveACommaDecimalLocale)
{
    // Under this locale the C library formats and parses decimals with a comma, so 2.5 could turn
    // into 2,5 on its way to or from the database. It has to stay in force until the last check.
    CommaDecimalLocale comma;
    OMBRA_REQUIRE_TOOL(comma.ok(), "no comma-decimal locale installed and none could be generated");

    cue.setFloatField("FadeInTime", 2.5f, dbChangeComplete);
    EXPECT_FLOAT_EQ(cue.getFloatField("FadeInTime"), 2.5f);
    EXPECT_EQ(text("SELECT CAST(FadeInTime AS text) FROM Cues WHERE CueID=3"), "2.5");

    ThingModel things;
    // Things keep floats as text with six significant digits, unlike the six decimals of
    // setFloatField: 1234567 is stored as 1.23457e+06 and reads back as 1234570.
    const struct
    {
        float value;
        const char* stored;
        float readBack;
    } cases[] = {{0.5f, "0.5", 0.5f},
                 {120.0f, "120", 120.0f},
                 {1234567.0f, "1.23457e+06", 1234570.0f},
                 {-0.25f, "-0.25", -0.25f}};
    for (const auto& c : cases)
    {
        things.setFloatThing("Rate", c.value);
        EXPECT_EQ(things.getStringThing("Rate", ""), c.stored);
        // The fallback of -1 is none of the expected values, so getting it back cannot pass for a
        // successful read.
        EXPECT_FLOAT_EQ(things.getFloatThing("Rate", -1.0f), c.readBack);
    }
    things.setStringThing("Typed", "0.75");
    EXPECT_FLOAT_EQ(things.getFloatThing("Typed", -1.0f), 0.75f);
    // The test really ran under the comma locale.
    EXPECT_EQ(std::string(std::localeconv()->decimal_point), ",");
}
