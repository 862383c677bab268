/*
 * Tests the rows of ShowControls, the cells of a grid: their defaults, the triggers attached to
 * them by source, their deletion, and the limits on their fade times. Changes to a cell's triggers
 * are reported as changes of the cell, so every report expected here has the same form. Failures
 * are made inside SQLite by a rule that aborts an insert or a delete; the tests then check the
 * return value, the rows and the reports.
 */
#include "DbTestSupport.h"

#include "base/TriggerSourceNames.h"
#include "database/ShowControlModel.h"
#include "database/SnapshotModel.h"

namespace
{
class ShowControlModelTest : public ShowDbTest
{
protected:
    void SetUp() override
    {
        ShowDbTest::SetUp();
        loadTriggerSourceNames();
        // Snapshot 1 is the parent row for the elements added in the deletion test.
        db->execQuery("INSERT INTO Snapshots (SnapshotID, Name) VALUES (1, 'snap')");
        db->addObs(&observer);
    }
    void TearDown() override
    {
        db->deleteObs(&observer);
        ShowDbTest::TearDown();
    }

    // Makes every insert into (or delete from) the table fail from now on.
    void refuse(const char* what, const char* table)
    {
        // This is an SQL trigger, unrelated to the rows of the Triggers table. ABORT undoes the
        // statement and makes it fail with an error. The trigger's name comes from the event
        // alone, so one database takes one refused INSERT and one refused DELETE, each on a single
        // table.
        db->execDML(juce::String("CREATE TRIGGER refuse_") + what + " BEFORE " + what + " ON " + table +
                    " BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    }

    RecordingObserver observer;
};

// The report expected for a change to the cell, whether to its own row or to its triggers.
RecordedChange cellChange(int id)
{
    return {"ShowControls", id, dbChangeComplete};
}
} // namespace

TEST_F(ShowControlModelTest, CreatedCellTakesTheDefaults)
{
    ShowControlModel cell;
    ASSERT_TRUE(cell.createShowControl(-1, 12));
    ASSERT_GT(cell.id, 0);
    EXPECT_EQ(cell.getIntField("LookID"), -1);
    EXPECT_EQ(cell.getIntField("CuelistID"), 12);
    EXPECT_EQ(cell.getIntField("PositionInGrid"), 0);
    EXPECT_EQ(cell.getIntField("IsButton"), 1);
    EXPECT_EQ(cell.getFloatField("FadeIn"), 0.0f);
    EXPECT_EQ(cell.getFloatField("FadeOut"), 0.0f);
    // SQLite's typeof tells a Name that was never set from an empty string.
    EXPECT_EQ(text("SELECT typeof(Name) FROM ShowControls WHERE ShowControlID=?", {cell.id}), "null");
    EXPECT_EQ(observer.changes, (std::vector<RecordedChange>{cellChange(cell.id)}));
}

// The id of a failed insert must not be the id of the row inserted before it.
TEST_F(ShowControlModelTest, FailedCreateNamesNoRowAndReportsNothing)
{
    ShowControlModel first;
    ASSERT_TRUE(first.createShowControl(3, -1));
    refuse("INSERT", "ShowControls");
    observer.changes.clear();

    // Starts from a non-zero id, so the 0 below proves that the failed create reset it.
    ShowControlModel second(99);
    EXPECT_FALSE(second.createShowControl(4, -1));
    EXPECT_EQ(second.id, 0);
    EXPECT_TRUE(observer.changes.empty());
    EXPECT_EQ(prompts.count(), 1u); // the error box
    EXPECT_EQ(count("SELECT count(*) FROM ShowControls"), 1);
}

TEST_F(ShowControlModelTest, TriggersAddedFoundAndDeletedBySource)
{
    ShowControlModel cell;
    ASSERT_TRUE(cell.createShowControl(1, -1));
    EXPECT_TRUE(cell.getTriggers().empty());
    // A source without a trigger gives a model with id 0.
    EXPECT_EQ(cell.getTrigger(2).id, 0);
    observer.changes.clear();

    ASSERT_TRUE(cell.addTrigger(2, "144:60:127"));
    ASSERT_TRUE(cell.addTrigger(6, "8:3:1:7"));
    ASSERT_TRUE(cell.addTrigger(2, "176:7:1")); // a second MIDI trigger is kept beside the first
    EXPECT_EQ(cell.getTriggers().size(), 3u);
    // Of the two triggers with source 2, the one added first is returned. Its 144 is the MIDI
    // status byte of a note-on on channel 1 and 60 is the note, hence N1.60.
    EXPECT_EQ(cell.getTrigger(2).getTriggerAsText(), "N1.60");
    EXPECT_EQ(cell.getTrigger(6).getTriggerAsText(), "Fader Wing Page 1 Flash 7");

    EXPECT_TRUE(cell.deleteTriggerType(2));
    EXPECT_TRUE(cell.deleteTriggerType(1)); // none of that source: still reported
    ASSERT_EQ(cell.getTriggers().size(), 1u);
    EXPECT_EQ(cell.getTriggers()[0].getIntField("Source"), 6);
    // Three additions and two deletion calls make five reports. The call that removed both source
    // 2 triggers counts once, not once per row.
    EXPECT_EQ(observer.changes, std::vector<RecordedChange>(5, cellChange(cell.id)));
}

TEST_F(ShowControlModelTest, RefusedTriggerIsNotReported)
{
    ShowControlModel cell;
    ASSERT_TRUE(cell.createShowControl(1, -1));
    // Stored before inserts are refused, so the final count of 1 shows that the failure left the
    // earlier trigger alone.
    ASSERT_TRUE(cell.addTrigger(1, "65:0"));
    refuse("INSERT", "Triggers");
    observer.changes.clear();

    EXPECT_FALSE(cell.addTrigger(2, "144:60:127"));
    EXPECT_TRUE(observer.changes.empty());
    EXPECT_EQ(cell.getTriggers().size(), 1u);
}

TEST_F(ShowControlModelTest, DeletingACellTakesItsTriggersThenTheRowAndItsElements)
{
    ShowControlModel cell, other;
    ASSERT_TRUE(cell.createShowControl(1, -1));
    // A second cell with its own trigger and snapshot element shows that the deletion stays within
    // the first cell.
    ASSERT_TRUE(other.createShowControl(-1, 2));
    ASSERT_TRUE(cell.addTrigger(1, "65:0"));
    ASSERT_TRUE(cell.addTrigger(2, "144:60:127"));
    ASSERT_TRUE(cell.addTrigger(6, "9:1:0:0"));
    ASSERT_TRUE(other.addTrigger(1, "66:0"));
    SnapshotModel snapshot(1);
    ASSERT_TRUE(snapshot.addElement(cell.id, 1.0f));
    ASSERT_TRUE(snapshot.addElement(other.id, 128.0f));
    observer.changes.clear();

    // Each report comes while the row is still there.
    std::vector<int> rowsAtReport;
    observer.onChange = [&]
    { rowsAtReport.push_back(count("SELECT count(*) FROM ShowControls WHERE ShowControlID=?", {cell.id})); };
    EXPECT_TRUE(cell.deleteShowControl());
    // The callback refers to locals of this test, while the observer belongs to the fixture and
    // outlives them.
    observer.onChange = nullptr;

    // One report for each of the three triggers and none for the row's own deletion.
    EXPECT_EQ(observer.changes, std::vector<RecordedChange>(3, cellChange(cell.id)));
    EXPECT_EQ(rowsAtReport, (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(count("SELECT count(*) FROM ShowControls WHERE ShowControlID=?", {cell.id}), 0);
    EXPECT_EQ(count("SELECT count(*) FROM Triggers WHERE ShowControlID=?", {cell.id}), 0);
    EXPECT_EQ(count("SELECT count(*) FROM SnapshotElements WHERE ShowControlID=?", {cell.id}), 0);
    EXPECT_EQ(other.getTriggers().size(), 1u);
    EXPECT_EQ(snapshot.getElements().size(), 1u);
    EXPECT_EQ(prompts.count(), 0u);
}

TEST_F(ShowControlModelTest, ACellThatCannotBeDeletedSaysSo)
{
    ShowControlModel cell;
    ASSERT_TRUE(cell.createShowControl(1, -1));
    refuse("DELETE", "ShowControls");
    EXPECT_FALSE(cell.deleteShowControl());
    EXPECT_EQ(count("SELECT count(*) FROM ShowControls WHERE ShowControlID=?", {cell.id}), 1);
}

// A cell's stored fade times reach the engine held to what the cell's properties
// store, 0 to 600 s; a value that is no finite number is no fade.
TEST_F(ShowControlModelTest, StoredFadeTimesAreHeldToWhatPropertiesStore)
{
    ShowControlModel cell;
    ASSERT_TRUE(cell.createShowControl(-1, -1));
    struct Case
    {
        const char* stored; // SQL literal
        unsigned int ms;
    };
    // The value 600.5 is cut to 600000 ms, and 0.0006 s is 0.6 ms, which rounds to 1, while 0.0004
    // rounds to 0. Although 1e300 is beyond a float, it is finite as stored and so becomes the
    // maximum; 9e999 is already infinite in SQLite and gives 0.
    const Case cases[] = {
        {"2.5", 2500},    {"0", 0},          {"600", 600000}, {"600.5", 600000}, {"5e6", 600000},
        {"1e30", 600000}, {"1e300", 600000}, {"-4", 0},       {"9e999", 0},      {"-9e999", 0},
        {"'fast'", 0},    {"0.0004", 0},     {"0.0006", 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.stored);
        // The literal is pasted in, not bound, so that SQLite itself parses 9e999 and stores
        // 'fast' as text.
        db->execQuery(juce::String("UPDATE ShowControls SET FadeIn=") + c.stored + " WHERE ShowControlID=?",
                      {cell.id});
        EXPECT_EQ(ShowControlModel::fadeMilliseconds(cell.getFloatField("FadeIn")), c.ms);
    }
}
