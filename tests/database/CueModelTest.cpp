/*
 * Checks cues through CueModel on a real show database: number text and playing order, defaults
 * for NULL, the choice of new ids, triggers, and what deletion reports. The fixture supplies one
 * look and one cuelist that the cues refer to. Rows are mostly prepared with direct SQL, which
 * does not reach the observer, so the recorded changes come from the model calls under test.
 */
#include "database/CueModel.h"

#include "base/TermMsg.h"
#include "database/CuelistModel.h"
#include "database/DbTestSupport.h"
#include "database/ShowSchema.h"

#include <functional>
#include <limits>

namespace
{
// A cuelist with a look, and an observer of every change.
class CueModelTest : public ShowDbTest
{
protected:
    void SetUp() override
    {
        ShowDbTest::SetUp();
        look = insert("INSERT INTO Looks(Name) VALUES('look')");
        list = insert("INSERT INTO Cuelists(Name) VALUES('list')");
        db->addObs(&observer);
    }
    void TearDown() override
    {
        // The observer is a member of the fixture, so it is taken off the database before either
        // goes away.
        db->deleteObs(&observer);
        ShowDbTest::TearDown();
    }

    // Inserts the row directly, bypassing createCue and its choice of id. Columns not named here,
    // such as Name and FinishAction, stay at their schema defaults.
    int cue(int major = 1, DbValue minor = 0)
    {
        return insert("INSERT INTO Cues(CuelistID, LookID, NumberMajor, NumberMinor) VALUES(?,?,?,?)",
                      {list, look, major, minor});
    }

    int look = 0;
    int list = 0;
    RecordingObserver observer;
};

TEST_F(CueModelTest, NumberTextShowsTheMinorAsAWholeNumber)
{
    struct Case
    {
        int major;
        int minor;
        const char* text;
    };
    // The minor is an integer printed without padding, so minors 5 and 50 give "3.5" and "3.50"
    // and are two different cues. A minor of 0 is left out.
    const Case cases[] = {{3, 0, "3"}, {3, 5, "3.5"}, {3, 250, "3.250"}, {3, 50, "3.50"}, {0, 0, "0"}};
    for (const auto& c : cases)
        EXPECT_EQ(CueModel(cue(c.major, c.minor)).getNumberAsText(), c.text);
    EXPECT_EQ(CueModel(9999).getNumberAsText(), "0"); // no such row

    // The minor is compared as a number: 3.5 plays before 3.50 and 3.250.
    db->execQuery("DELETE FROM Cues");
    // Inserted out of playing order, so sorting by id would give 250, 5, 50, 2 and fail. The major
    // decides first: 2.999 comes before 3.5.
    const int c250 = cue(3, 250);
    const int c5 = cue(3, 5);
    const int c50 = cue(3, 50);
    const int c2 = cue(2, 999);
    std::vector<int> order;
    for (const auto& c : CuelistModel(list).getCues())
        order.push_back(c.id);
    EXPECT_EQ(order, (std::vector<int>{c2, c5, c50, c250}));
}

TEST_F(CueModelTest, RowReadersGiveDefaultsForNull)
{
    const int id = cue(4, 2);
    CueModel model(id);
    EXPECT_EQ(model.getLook().id, look);
    EXPECT_EQ(model.getName(), "");
    EXPECT_EQ(model.getFinishAction(), 0); // NULL runs the next cue
    // The update goes round the model, which must still show the new values: it reads the row on
    // request instead of keeping a copy.
    db->execQuery("UPDATE Cues SET Name=?, FinishAction=1 WHERE CueID=?", {"Blackout 'now'", id});
    EXPECT_EQ(model.getName(), "Blackout 'now'");
    EXPECT_EQ(model.getFinishAction(), 1);

    const CueModel missing(9999);
    EXPECT_EQ(missing.getLook().id, 0);
    EXPECT_EQ(missing.getFinishAction(), 0);
    EXPECT_EQ(prompts.count(), 0u);
}

TEST_F(CueModelTest, FailedCreateNamesNoRowAndReportsNothing)
{
    // Starts with a non-zero id, so the 0 afterwards shows that the failed create cleared it.
    CueModel orphan(5);
    EXPECT_FALSE(orphan.createCue(999, look)); // no such cuelist
    EXPECT_EQ(orphan.id, 0);
    EXPECT_TRUE(observer.changes.empty());
    EXPECT_EQ(prompts.count(), 1u);
}

// A new cue's id is one no cue of the show has had while it is open, nor one a
// trigger row still names: a layer playing a deleted cue, or an editing copy, would
// take a cue under its id for it, and a left-over trigger would pass to it. Each row
// on a new show; `expected` is the new cue's id, 0 when none can be given.
TEST_F(CueModelTest, ANewCueTakesAnIdNoCueOfTheShowHad)
{
    // Inserts a cue under a chosen id, as another program writing to the file might.
    const auto raw = [this](int id) {
        return insert("INSERT INTO Cues(CueID, CuelistID, LookID) VALUES(?,?,?)", {id, list, look});
    };
    const struct
    {
        const char* what;
        // Run after the row's own show has been created; look and list are read at that moment, so
        // they name rows of the new show.
        std::function<void()> before;
        int expected;
    } rows[] = {
        {"cues 1 and 2 made, 2 deleted",
         [&]
         {
             CueModel first, second;
             ASSERT_TRUE(first.createCue(list, look));
             ASSERT_TRUE(second.createCue(list, look));
             ASSERT_EQ(second.id, 2);
             second.deleteCue();
         },
         3},
        {"the file's highest cue, 7, deleted before any cue is made",
         [&]
         {
             raw(3);
             // After the delete the highest stored id is 3, so taking the highest plus one would
             // give 4. The expected 8 needs the deleted 7 to be remembered.
             CueModel(raw(7)).deleteCue();
         },
         8},
        {"a trigger row left behind names cue 1",
         [&]
         {
             // With foreign keys on, a trigger could not name a cue that does not exist. They are
             // switched back on before the cue is created.
             db->execDML("PRAGMA foreign_keys = OFF;");
             insert("INSERT INTO Triggers(CueID, Source, Params) VALUES(1, 1, '65:0')");
             db->execDML("PRAGMA foreign_keys = ON;");
         },
         2},
        {"cue 9 added by another program after cue 1 was made",
         [&]
         {
             CueModel first;
             ASSERT_TRUE(first.createCue(list, look));
             // Added behind the model's back: counting on from the cue it made itself would give
             // 2, so the rows in the file must be looked at again.
             raw(9);
         },
         10},
        {"the file holds the largest id", [&] { raw(std::numeric_limits<int>::max()); }, 0},
    };
    int n = 0;
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        // Ids remembered for the previous show must not carry over: the row after the one
        // expecting 8 expects 2.
        ASSERT_TRUE(ShowSchema::createNewShow(folder.getChildFile("Row" + juce::String(++n) + ".omb")));
        look = insert("INSERT INTO Looks(Name) VALUES('look')");
        list = insert("INSERT INTO Cuelists(Name) VALUES('list')");
        row.before();
        // Drops text left by the preparation, so that what is checked below comes from createCue.
        takePendingConsoleText();

        // This local hides the fixture's cue() helper inside the loop.
        CueModel cue;
        EXPECT_EQ(cue.createCue(list, look), row.expected != 0);
        EXPECT_EQ(cue.id, row.expected);
        if (row.expected == 0)
            EXPECT_TRUE(takePendingConsoleText().contains("No cue id is left"));
        else
            EXPECT_TRUE(cue.getTriggers().empty());
    }
    EXPECT_EQ(prompts.count(), 0u);
}

TEST_F(CueModelTest, TriggersAreAddedFoundAndDeletedBySource)
{
    CueModel model(cue());
    EXPECT_TRUE(model.getTriggers().empty());
    EXPECT_EQ(model.getTrigger(2).id, 0);

    EXPECT_TRUE(model.addTrigger(1, "65:8"));
    EXPECT_TRUE(model.addTrigger(3, "it's a \\ cue"));
    EXPECT_TRUE(model.addTrigger(1, "66:0")); // another of the same source stays
    // Adding a trigger is reported as a change of the cue's row in Cues, not of the Triggers
    // table.
    EXPECT_EQ(observer.changes, std::vector<RecordedChange>(3, {"Cues", model.id, dbChangeComplete}));

    const auto triggers = model.getTriggers();
    ASSERT_EQ(triggers.size(), 3u);
    EXPECT_EQ(triggers[1].getStringField("Params"), "it's a \\ cue");
    // With two triggers of source 1 present, the first one added is returned.
    EXPECT_EQ(model.getTrigger(1).id, triggers[0].id);
    EXPECT_EQ(model.getTrigger(2).id, 0);

    observer.changes.clear();
    model.deleteTriggerType(1);
    model.deleteTriggerType(2); // none of that source: still reported
    // Reports follow the calls, not the rows: the first call removes two triggers and the second
    // none, which makes two reports.
    EXPECT_EQ(observer.changes, std::vector<RecordedChange>(2, {"Cues", model.id, dbChangeComplete}));
    ASSERT_EQ(model.getTriggers().size(), 1u);
    EXPECT_EQ(model.getTriggers()[0].getIntField("Source"), 3);

    // Triggers of another cue are not touched.
    CueModel other(cue(2));
    other.addTrigger(1, "65:0");
    model.deleteTriggerType(3);
    EXPECT_EQ(other.getTriggers().size(), 1u);
}

TEST_F(CueModelTest, DeleteReportsEachTriggerWhileTheCueStillExists)
{
    CueModel model(cue());
    model.addTrigger(1, "65:0");
    model.addTrigger(2, "144:60:127");
    CueModel plain(cue(2));
    observer.changes.clear();

    std::vector<int> rowsSeen;
    // Called from within deleteCue at each report, it counts the cue's row at that moment. Two
    // ones mean that observers could still read the cue both times.
    observer.onChange = [&]
    { rowsSeen.push_back(count("SELECT count(*) FROM Cues WHERE CueID=?", {model.id})); };
    model.deleteCue();
    EXPECT_EQ(observer.changes, std::vector<RecordedChange>(2, {"Cues", model.id, dbChangeComplete}));
    EXPECT_EQ(rowsSeen, (std::vector<int>{1, 1}));
    EXPECT_EQ(count("SELECT count(*) FROM Cues WHERE CueID=?", {model.id}), 0);
    EXPECT_EQ(count("SELECT count(*) FROM Triggers"), 0);

    observer.changes.clear();
    // The reports come from the triggers, so deleting a cue without any is silent.
    plain.deleteCue();
    EXPECT_TRUE(observer.changes.empty());
    EXPECT_EQ(count("SELECT count(*) FROM Cues"), 0);
    EXPECT_EQ(prompts.count(), 0u);
}
} // namespace
