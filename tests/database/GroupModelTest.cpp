/*
 * Exercises groups of devices against a real show database: the text form of device numbers,
 * creation and numbering, replacement of the devices, deletion and lookup. The tests change rows
 * through GroupModel and then read them back both through it and with plain SQL, so that a mistake
 * shared by its reading and writing still shows. A group is either a private one or a numbered
 * library group, and several tests turn on how the two differ. Observers that a test adds are
 * locals, so it removes them before it ends.
 */
#include "database/GroupModel.h"
#include "database/DbTestSupport.h"

namespace
{
class GroupModelTest : public ShowDbTest
{
protected:
    // Sorts by row id, not by OrderInGroup, so the stored order numbers are themselves under test
    // instead of deciding the result.
    std::vector<std::vector<int>> deviceRows(int groupId)
    {
        std::vector<std::vector<int>> rows;
        auto q = db->execQuery("SELECT DeviceNumber, OrderInGroup FROM GroupDevices WHERE GroupID=? "
                               "ORDER BY GroupDeviceID",
                               {groupId});
        for (; !q.eof(); q.nextRow())
            rows.push_back({q.getIntField(0), q.getIntField(1)});
        return rows;
    }

    // EXPECT is used because a fatal ASSERT needs a function that returns void.
    int libraryGroup(const char* name, int number, std::vector<unsigned> devices = {})
    {
        GroupModel g;
        EXPECT_TRUE(g.createGroup(true, name, "Folder", devices, number));
        return g.id;
    }
};

// A run rises by exactly one from number to number, and a slash joins its first and last. In {1,
// 2, 2, 3} the repeated 2 ends the run 1/2 and starts the run 2/3. Falling numbers such as {3, 2,
// 1} form no run.
TEST(GroupText, RunsOfConsecutiveNumbersAreJoined)
{
    const struct
    {
        std::vector<unsigned> numbers;
        const char* text;
    } cases[] = {
        {{1, 2, 3, 5, 7, 8}, "1/3,5,7/8"},
        {{3, 2, 1}, "3,2,1"},
        {{10, 11, 12, 14}, "10/12,14"},
        {{}, ""},
        {{4}, "4"},
        {{4, 5}, "4/5"},
        {{1, 2, 2, 3}, "1/2,2/3"},
        // The patch takes any whole number; a negative one travels as its unsigned bit
        // pattern and reads as typed.
        {{4294967295u, 0}, "-1/0"},
        {{(unsigned)-3, (unsigned)-2, 2}, "-3/-2,2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GroupModel::formatDeviceNumbers(c.numbers), c.text);
}

TEST_F(GroupModelTest, CreateStoresDevicesInOrderAndNumbersLibraryGroups)
{
    RecordingObserver observer;
    db->addObs(&observer);

    GroupModel priv;
    ASSERT_TRUE(priv.createGroup(false, "", "", {4, 2, 9}, 0));
    // The second column is the position in the list given, counted from 0, so the devices keep
    // their order without being sorted by number.
    EXPECT_EQ(deviceRows(priv.id), (std::vector<std::vector<int>>{{4, 0}, {2, 1}, {9, 2}}));
    EXPECT_EQ(priv.getDeviceNumbers(), (std::vector<unsigned>{4, 2, 9}));
    EXPECT_EQ(priv.getAsText(), "4,2,9");
    EXPECT_TRUE(observer.changes.empty()) << "private groups are created silently";

    GroupModel first;
    ASSERT_TRUE(first.createGroup(true, "Front's wash", "F", {}, -1));
    // A number of -1 asks for the next free one, which is one above the largest library number, or
    // 0 when there is none.
    EXPECT_EQ(first.getIntField("Number"), 0) << "no library groups yet";
    EXPECT_EQ(observer.changes, (std::vector<RecordedChange>{{"Groups", first.id, dbChangeComplete}}));
    libraryGroup("Three", 3);
    libraryGroup("Seven", 7);
    GroupModel next;
    ASSERT_TRUE(next.createGroup(true, "Next", "", {1}, -1));
    // The library numbers are now 0, 3 and 7, so the next is 8. The gaps at 1 and 2 are not
    // filled.
    EXPECT_EQ(next.getIntField("Number"), 8);
    // Private groups never count for the numbering.
    GroupModel privateNext;
    ASSERT_TRUE(privateNext.createGroup(false, "", "", {}, -1));
    // A private group may ask for a number too: the largest library number is 8, so it gets 9.
    EXPECT_EQ(privateNext.getIntField("Number"), 9);
    EXPECT_EQ(first.getAsText(), "Front's wash");
    EXPECT_EQ(first.getName(), "Front's wash");
    EXPECT_EQ(first.getIsLibraryGroup(), 1);
    db->deleteObs(&observer);
}

TEST_F(GroupModelTest, NegativeDeviceNumbersAreStoredAsTyped)
{
    GroupModel g;
    ASSERT_TRUE(g.createGroup(false, "", "", {(unsigned)-3, 2}, 0));
    EXPECT_EQ(deviceRows(g.id), (std::vector<std::vector<int>>{{-3, 0}, {2, 1}}));
    EXPECT_EQ(g.getDeviceNumbers(), (std::vector<unsigned>{(unsigned)-3, 2}));
    EXPECT_EQ(g.getAsText(), "-3,2");
}

// Unlike createGroup for a private group, this way of creating one is reported to observers.
// Another id is taken as given, without a row having to exist: reading from it then gives 0 or an
// empty text.
TEST_F(GroupModelTest, ConstructorWithMinusOneCreatesAnEmptyPrivateGroup)
{
    RecordingObserver observer;
    db->addObs(&observer);
    GroupModel g(-1);
    ASSERT_GT(g.id, 0);
    EXPECT_EQ(g.getIsLibraryGroup(), 0);
    EXPECT_EQ(g.getAsText(), "");
    EXPECT_EQ(observer.changes, (std::vector<RecordedChange>{{"Groups", g.id, dbChangeComplete}}));
    EXPECT_EQ(GroupModel(12345).getIsLibraryGroup(), 0) << "missing row";
    EXPECT_EQ(GroupModel(12345).getName(), "");
    db->deleteObs(&observer);
}

TEST_F(GroupModelTest, OverwriteReplacesDevicesAndAlwaysReports)
{
    GroupModel g;
    ASSERT_TRUE(g.createGroup(false, "", "", {1, 2, 3}, 0));
    RecordingObserver observer;
    db->addObs(&observer);
    ASSERT_TRUE(g.overwriteGroupDevices({7, 5}));
    EXPECT_EQ(deviceRows(g.id), (std::vector<std::vector<int>>{{7, 0}, {5, 1}}));
    ASSERT_TRUE(g.overwriteGroupDevices({}));
    EXPECT_TRUE(g.getDeviceNumbers().empty());
    // Two overwrites, two reports: the one that leaves the group empty counts as well.
    EXPECT_EQ(observer.changes.size(), 2u);
    db->deleteObs(&observer);
}

TEST_F(GroupModelTest, FailuresRollBackWhole)
{
    // A device row for a group that does not exist breaks the foreign key.
    GroupModel missing(999);
    EXPECT_FALSE(missing.overwriteGroupDevices({1, 2}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM GroupDevices"), 0);
    // Two devices give two boxes, so the second insert is tried even though the first has failed.
    EXPECT_EQ(prompts.count(), 2u) << "one box per failed insert";

    // A group that a tweak uses cannot be deleted; its devices stay.
    GroupModel used;
    ASSERT_TRUE(used.createGroup(true, "Used", "", {1, 2}, 4));
    db->execQuery("INSERT INTO Looks(Name) VALUES('L')");
    // lastInsertId() is read while the parameters are built, before this INSERT runs, so it still
    // gives the id of the look.
    db->execQuery("INSERT INTO Tweaks(LookID, GroupID) VALUES(?,?)", {db->lastInsertId(), used.id});
    EXPECT_FALSE(used.deleteGroup());
    EXPECT_EQ(used.getDeviceNumbers(), (std::vector<unsigned>{1, 2}));
    EXPECT_EQ(used.getName(), "Used");
    EXPECT_EQ(prompts.count(), 3u);
    EXPECT_EQ(prompts.requests().back().title, "SQLITE_CONSTRAINT");

    GroupModel unused;
    ASSERT_TRUE(unused.createGroup(false, "", "", {3, 4}, 0));
    EXPECT_TRUE(unused.deleteGroup());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Groups WHERE GroupID=?", {unused.id}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM GroupDevices WHERE GroupID=?", {unused.id}), 0);
}

TEST_F(GroupModelTest, FindByNameAndNumber)
{
    GroupModel priv;
    ASSERT_TRUE(priv.createGroup(false, "Hidden", "", {}, 5));
    const int a = libraryGroup("Wash", 2);
    libraryGroup("Wash", 3);

    // 77 is a marker that no group here has. A search that fails must leave the id as it was,
    // which the checks after the reset to 77 rely on.
    GroupModel g(77);
    EXPECT_TRUE(g.findGroupByName("Wash"));
    // Two library groups carry this name, and the one created first is found.
    EXPECT_EQ(g.id, a);
    EXPECT_TRUE(g.findGroupByName("Hidden")) << "names match private groups too";
    EXPECT_EQ(g.id, priv.id);
    g.id = 77;
    EXPECT_FALSE(g.findGroupByName("O'Brien"));
    EXPECT_FALSE(g.findGroupByNumber(5)) << "number of a private group";
    EXPECT_EQ(g.id, 77);
    EXPECT_TRUE(g.findGroupByNumber(2));
    EXPECT_EQ(g.id, a);
}
} // namespace
