/*
 * Runs SnapshotModel against a show database that each test seeds with two snapshots and two show
 * controls. Elements tie a snapshot to a control with a value and are written without telling
 * observers, while adding or deleting triggers reports the snapshot itself. The tests read results
 * back through the model or by direct SQL, and count error boxes to tell a refused statement from
 * a quiet one.
 */
#include "DbTestSupport.h"

#include "database/SnapshotModel.h"

#include <limits>

namespace
{
// Snapshots 1 and 2 over show controls 7 and 8.
class SnapshotModelTest : public ShowDbTest
{
protected:
    void SetUp() override
    {
        ShowDbTest::SetUp();
        db->execQuery(
            "INSERT INTO ShowControls (ShowControlID, LookID, CuelistID) VALUES (7, 1, -1), (8, -1, 1)");
        db->execQuery("INSERT INTO Snapshots (SnapshotID, Name) VALUES (1, 'one'), (2, 'two')");
        // A failed statement shows a box, so a count of zero proves that the rows above went in.
        ASSERT_EQ(prompts.count(), 0u);
        db->addObs(&observer);
    }
    void TearDown() override
    {
        // The observer is a member of this fixture, so it must leave the database's list before it
        // is destroyed.
        db->deleteObs(&observer);
        ShowDbTest::TearDown();
    }

    // Reads the column as a double straight from the table, so the tests see the stored precision.
    double storedValue(const SnapshotElementModel& element)
    {
        return db->execQuery("SELECT Value FROM SnapshotElements WHERE SnapshotElementID=?", {element.id})
            .getFloatField(0);
    }

    RecordingObserver observer;
};
} // namespace

TEST_F(SnapshotModelTest, ElementsStoreCellValuesUnreported)
{
    SnapshotModel one(1), two(2);
    ASSERT_TRUE(one.addElement(7, 0.5f));
    ASSERT_TRUE(two.addElement(7, 0.0f));
    ASSERT_TRUE(one.addElement(8, 255.0f));
    EXPECT_TRUE(observer.changes.empty());

    const auto elements = one.getElements();
    ASSERT_EQ(elements.size(), 2u);
    EXPECT_EQ(elements[0].getIntField("ShowControlID"), 7);
    EXPECT_EQ(storedValue(elements[0]), 0.5);
    EXPECT_EQ(elements[1].getIntField("ShowControlID"), 8);
    EXPECT_EQ(storedValue(elements[1]), 255.0);
    EXPECT_EQ(two.getElements().size(), 1u);
    // No snapshot 3 was seeded: an unknown id reads as an empty list.
    EXPECT_TRUE(SnapshotModel(3).getElements().empty());
}

TEST_F(SnapshotModelTest, ValuesKeepSixDecimalsAndNothingNonFinite)
{
    struct Case
    {
        float value;
        bool stored;
        double expected;
    };
    // Widened to double, 0.1f is about 0.100000001; it equals 0.1 only because the value is
    // rounded to six decimals before it is stored.
    const Case cases[] = {
        {0.1234567f, true, 0.123457},
        {127.5f, true, 127.5},
        {0.1f, true, 0.1},
        {std::numeric_limits<float>::quiet_NaN(), false, 0},
        {std::numeric_limits<float>::infinity(), false, 0},
        {-std::numeric_limits<float>::infinity(), false, 0},
    };
    SnapshotModel snapshot(1);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value);
        const auto before = snapshot.getElements().size();
        EXPECT_EQ(snapshot.addElement(7, c.value), c.stored);
        const auto elements = snapshot.getElements();
        // Each accepted value adds a row even though control 7 repeats; a refused one must leave
        // the count as it was.
        ASSERT_EQ(elements.size(), before + (c.stored ? 1 : 0));
        if (c.stored)
        {
            EXPECT_EQ(storedValue(elements.back()), c.expected);
        }
    }
}

// Written as SQL text with "%f", a value under a comma locale would read "0,500000":
// one column too many in the statement.
TEST_F(SnapshotModelTest, ValuesStoredUnderACommaLocale)
{
    CommaDecimalLocale comma;
    if (!comma.ok())
        GTEST_SKIP() << "no locale with a decimal comma";
    SnapshotModel snapshot(1);
    ASSERT_TRUE(snapshot.addElement(7, 0.5f));
    ASSERT_EQ(snapshot.getElements().size(), 1u);
    EXPECT_EQ(storedValue(snapshot.getElements()[0]), 0.5);
    EXPECT_EQ(prompts.count(), 0u);
}

TEST_F(SnapshotModelTest, AnElementOfAMissingCellIsRefused)
{
    SnapshotModel snapshot(1);
    EXPECT_FALSE(snapshot.addElement(99, 1.0f)); // foreign key
    EXPECT_TRUE(snapshot.getElements().empty());
    EXPECT_EQ(prompts.count(), 1u);
}

TEST_F(SnapshotModelTest, TriggersReportTheSnapshot)
{
    SnapshotModel snapshot(2);
    EXPECT_TRUE(snapshot.getTriggers().empty());
    EXPECT_EQ(snapshot.getTrigger(1).id, 0);

    ASSERT_TRUE(snapshot.addTrigger(1, "65:8"));
    ASSERT_TRUE(snapshot.addTrigger(4, "it's 5\\s"));
    // "65:8" splits at the colon into 65 and 8, and the last member stays 0.
    EXPECT_EQ(snapshot.getTrigger(1).getKeyboardTriggerParam(), (TalvoKeyPress{65, 8, 0}));
    EXPECT_EQ(snapshot.getTrigger(4).getTriggerAsText(), "DELAY it's 5\\s");
    EXPECT_EQ(count("SELECT count(*) FROM Triggers WHERE SnapshotID=2 AND CueID IS NULL AND "
                    "ShowControlID IS NULL"),
              2);

    EXPECT_TRUE(snapshot.deleteTriggerType(1));
    EXPECT_TRUE(snapshot.deleteTriggerType(2)); // nothing to delete: still reported
    EXPECT_EQ(snapshot.getTriggers().size(), 1u);
    EXPECT_EQ(snapshot.getTrigger(1).id, 0);

    const RecordedChange change{"Snapshots", 2, dbChangeComplete};
    // Two adds and two deletes make four reports, each with the snapshot's id 2 rather than a
    // trigger's.
    EXPECT_EQ(observer.changes, std::vector<RecordedChange>(4, change));
}
