/*
 * Checks what the show database's lists give back: which rows they leave out, in what order the
 * rest come, and that reading and refused inserts report no change. Most rows go in as plain SQL
 * through insert, and the keys it returns are compared with the ids of the listed models. Where
 * change notices matter, a RecordingObserver listens between addObs and deleteObs. It is a local
 * of the test, so it has to be taken off the database before the test returns.
 */
#include "database/AudioEventModel.h"
#include "database/CuelistModel.h"
#include "database/DbTestSupport.h"
#include "database/EventMappingModel.h"
#include "database/GroupModel.h"

namespace
{
class ShowListsTest : public ShowDbTest
{
protected:
    // Keeps the list's order, so one comparison of the result checks both which rows came back and
    // how they were sorted.
    template <class Model> static std::vector<int> idsOf(const std::vector<Model>& models)
    {
        std::vector<int> ids;
        for (const auto& m : models)
            ids.push_back(m.id);
        return ids;
    }
};

TEST_F(ShowListsTest, ListsSkipTemporaryRowsAndPrivateGroups)
{
    // Number 2 goes in before number 1, so a list in key order would fail the checks below.
    const int c2 = insert("INSERT INTO Cuelists(Name, Number, IsTemp) VALUES('b', ?, 0)", {2});
    const int c1 = insert("INSERT INTO Cuelists(Name, Number, IsTemp) VALUES('a', ?, 0)", {1});
    const int c1b = insert("INSERT INTO Cuelists(Name, Number, IsTemp) VALUES('a2', ?, 0)", {1});
    insert("INSERT INTO Cuelists(Name, Number, IsTemp) VALUES('TEMP FOR EDITING', ?, 1)", {0});
    const auto cuelists = idsOf(db->getCueLists());
    // Stops the test on a wrong size, because the next lines index up to element 2.
    ASSERT_EQ(cuelists.size(), 3u);
    EXPECT_EQ(cuelists[2], c2);
    // Both have number 1, so either order between them passes; only their place ahead of c2 is
    // fixed.
    EXPECT_TRUE((cuelists[0] == c1 && cuelists[1] == c1b) || (cuelists[0] == c1b && cuelists[1] == c1));

    const int look = insert("INSERT INTO Looks(Name, Number, IsPalette, IsTemp) VALUES('l', ?, 0, 0)", {1});
    const int palette =
        insert("INSERT INTO Looks(Name, Number, IsPalette, IsTemp) VALUES('p', ?, 1, 0)", {1});
    // Marked both palette and temporary: it must be missing from getPalettes although IsPalette is
    // 1.
    insert("INSERT INTO Looks(Name, Number, IsPalette, IsTemp) VALUES('t', ?, 1, 1)", {0});
    EXPECT_EQ(idsOf(db->getLooks()), std::vector<int>{look});
    EXPECT_EQ(idsOf(db->getPalettes()), std::vector<int>{palette});

    const int g5 = insert("INSERT INTO Groups(IsLibraryGroup, Name, Number) VALUES(1, 'five', ?)", {5});
    const int g1 = insert("INSERT INTO Groups(IsLibraryGroup, Name, Number) VALUES(1, 'one', ?)", {1});
    // IsLibraryGroup 0 makes this group private, so it must not be listed.
    insert("INSERT INTO Groups(IsLibraryGroup, Name, Number) VALUES(0, '', ?)", {0});
    EXPECT_EQ(idsOf(db->getGroups()), (std::vector<int>{g1, g5}));
}

// Keys below 1 come only from damaged or edited files; reading them must not write.
TEST_F(ShowListsTest, GroupsKeyedBelowOneAreNeitherListedNorFoundNorMade)
{
    const int g2 = insert("INSERT INTO Groups(IsLibraryGroup, Name, Number) VALUES(1, 'two', ?)", {2});
    for (int key : {-1, 0})
        db->execQuery("INSERT INTO Groups(GroupID, IsLibraryGroup, Name, Number) VALUES(?, 1, 'bad', ?)",
                      {key, key});
    RecordingObserver observer;
    db->addObs(&observer);
    const int rowsBefore = count("SELECT count(*) FROM Groups");

    // The second pass would show a row that the first read had added or altered.
    for (int pass = 0; pass < 2; ++pass)
        EXPECT_EQ(idsOf(db->getGroups()), std::vector<int>{g2});
    // Starting from 7 shows that a failed search leaves the id alone, rather than setting it to 0
    // or to the bad key.
    GroupModel byName(7), byNumber(7);
    EXPECT_FALSE(byName.findGroupByName("bad"));
    EXPECT_FALSE(byNumber.findGroupByNumber(-1));
    EXPECT_FALSE(byNumber.findGroupByNumber(0));
    EXPECT_EQ(byName.id, 7);
    EXPECT_EQ(byNumber.id, 7);

    EXPECT_EQ(count("SELECT count(*) FROM Groups"), rowsBefore);
    EXPECT_TRUE(observer.changes.empty());
    db->deleteObs(&observer);
}

TEST_F(ShowListsTest, EventMappingsSortBySourceThenEventText)
{
    // A new show already has mappings; without this the exact list at the end would not match.
    db->execQuery("DELETE FROM EventMappings");
    RecordingObserver observer;
    db->addObs(&observer);
    EventMappingModel quote;
    // The apostrophes check that both texts are stored unchanged and don't end an SQL string
    // early.
    quote.addEventMapping(2, "it's", 4, "x'y");
    ASSERT_GT(quote.id, 0);
    EXPECT_EQ(quote.getStringField("Event"), "it's");
    EXPECT_EQ(quote.getStringField("ActionParam"), "x'y");
    EXPECT_TRUE(observer.changes.empty());
    db->deleteObs(&observer);

    EventMappingModel a, b, c;
    a.addEventMapping(1, "b", 0, "");
    b.addEventMapping(2, "B", 0, "");
    c.addEventMapping(1, "a", 0, "");
    // Source 1 comes first with "a" before "b", then source 2 with "B" before "it's".
    EXPECT_EQ(idsOf(db->getEventMappings()), (std::vector<int>{c.id, a.id, b.id, quote.id}));
}

TEST_F(ShowListsTest, DefaultShowHasItsMappings)
{
    EXPECT_EQ(db->getEventMappings().size(), (size_t)count("SELECT COUNT(*) FROM EventMappings"));
    EXPECT_GT(db->getEventMappings().size(), 0u);
}

TEST_F(ShowListsTest, AudioEventsBelongToTheirCuelistInTimeOrder)
{
    const int c1 = insert("INSERT INTO Cuelists(Name, Number) VALUES('a', ?)", {1});
    const int c2 = insert("INSERT INTO Cuelists(Name, Number) VALUES('b', ?)", {2});
    RecordingObserver observer;
    db->addObs(&observer);
    AudioEventModel late, early, other;
    // Created first but starting at 9000 against 10, so creation order and time order differ.
    late.createAudioEvent(c1, "/m/late.wav", 0.5f, 0, 0, 9000, 100);
    early.createAudioEvent(c1, "/m/it's.wav", 1.0f, 0, 0, 10, 100);
    other.createAudioEvent(c2, "/m/other.wav", 1.0f, 0, 0, 0, 100);
    EXPECT_EQ(observer.changes.size(), 3u);
    EXPECT_EQ(observer.changes.back(), (RecordedChange{"AudioEvents", other.id, dbChangeComplete}));
    EXPECT_EQ(early.getStringField("Path"), "/m/it's.wav");
    EXPECT_FLOAT_EQ(late.getFloatField("Volume"), 0.5f);

    CuelistModel list(c1);
    EXPECT_EQ(idsOf(list.getAudioEvents()), (std::vector<int>{early.id, late.id}));
    observer.changes.clear();
    list.deleteAllAudioEvents();
    EXPECT_TRUE(list.getAudioEvents().empty());
    // The other cuelist keeps its event, so the deletion is limited to c1.
    EXPECT_EQ(idsOf(CuelistModel(c2).getAudioEvents()), std::vector<int>{other.id});
    EXPECT_TRUE(observer.changes.empty());

    // A missing cuelist breaks the foreign key; a non-finite volume is refused.
    AudioEventModel bad;
    bad.createAudioEvent(999, "/m/x.wav", 1.0f, 0, 0, 0, 0);
    EXPECT_EQ(bad.id, 0);
    EXPECT_EQ(prompts.count(), 1u);
    bad.createAudioEvent(c2, "/m/x.wav", std::nanf(""), 0, 0, 0, 0);
    EXPECT_EQ(bad.id, 0);
    // The one row left is the event of c2; neither refused call added any.
    EXPECT_EQ(count("SELECT COUNT(*) FROM AudioEvents"), 1);
    EXPECT_EQ(observer.changes.size(), 0u);
    db->deleteObs(&observer);
}
} // namespace
