#include "database/CueModel.h"
#include "database/CuelistModel.h"
#include "database/DbTestSupport.h"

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
        db->deleteObs(&observer);
        ShowDbTest::TearDown();
    }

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
    const Case cases[] = {{3, 0, "3"}, {3, 5, "3.5"}, {3, 250, "3.250"}, {3, 50, "3.50"}, {0, 0, "0"}};
    for (const auto& c : cases)
        EXPECT_EQ(CueModel(cue(c.major, c.minor)).getNumberAsText(), c.text);
    EXPECT_EQ(CueModel(9999).getNumberAsText(), "0"); // no such row

    // The minor is compared as a number: 3.5 plays before 3.50 and 3.250.
    db->execQuery("DELETE FROM Cues");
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
    CueModel orphan(5);
    EXPECT_FALSE(orphan.createCue(999, look)); // no such cuelist
    EXPECT_EQ(orphan.id, 0);
    EXPECT_TRUE(observer.changes.empty());
    EXPECT_EQ(prompts.count(), 1u);
}

TEST_F(CueModelTest, TriggersAreAddedFoundAndDeletedBySource)
{
    CueModel model(cue());
    EXPECT_TRUE(model.getTriggers().empty());
    EXPECT_EQ(model.getTrigger(2).id, 0);

    EXPECT_TRUE(model.addTrigger(1, "65:8"));
    EXPECT_TRUE(model.addTrigger(3, "it's a \\ cue"));
    EXPECT_TRUE(model.addTrigger(1, "66:0")); // another of the same source stays
    EXPECT_EQ(observer.changes, std::vector<RecordedChange>(3, {"Cues", model.id, dbChangeComplete}));

    const auto triggers = model.getTriggers();
    ASSERT_EQ(triggers.size(), 3u);
    EXPECT_EQ(triggers[1].getStringField("Params"), "it's a \\ cue");
    EXPECT_EQ(model.getTrigger(1).id, triggers[0].id);
    EXPECT_EQ(model.getTrigger(2).id, 0);

    observer.changes.clear();
    model.deleteTriggerType(1);
    model.deleteTriggerType(2); // none of that source: still reported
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
    observer.onChange = [&]
    { rowsSeen.push_back(count("SELECT count(*) FROM Cues WHERE CueID=?", {model.id})); };
    model.deleteCue();
    EXPECT_EQ(observer.changes, std::vector<RecordedChange>(2, {"Cues", model.id, dbChangeComplete}));
    EXPECT_EQ(rowsSeen, (std::vector<int>{1, 1}));
    EXPECT_EQ(count("SELECT count(*) FROM Cues WHERE CueID=?", {model.id}), 0);
    EXPECT_EQ(count("SELECT count(*) FROM Triggers"), 0);

    observer.changes.clear();
    plain.deleteCue();
    EXPECT_TRUE(observer.changes.empty());
    EXPECT_EQ(count("SELECT count(*) FROM Cues"), 0);
    EXPECT_EQ(prompts.count(), 0u);
}
} // namespace
