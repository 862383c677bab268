/*
 * Checks which number a new cuelist, look, palette or library group gets when its create call is
 * passed -1. One table says how to seed, create and read back each kind; a second lists stored
 * numbers with the outcome they must lead to. The test runs every pairing on emptied tables: it
 * writes a neighbouring row and the stored numbers, creates one row named New, then checks either
 * its number or a clean refusal.
 */
#include "database/CuelistModel.h"
#include "database/DbTestSupport.h"
#include "database/GroupModel.h"
#include "database/LookModel.h"

#include <functional>
#include <limits>
#include <optional>

namespace
{
using NextFreeNumberTest = ShowDbTest;

// Held in 64 bits like the stored lists, some of whose numbers lie outside an int.
constexpr juce::int64 intMax = std::numeric_limits<int>::max();

// Every kind that numbers itself: how a stored row of it is written, and the
// create call that asks for the next free number. A row of a neighbouring kind
// at the very top shows that kinds are numbered apart.
struct NumberKind
{
    const char* what;
    const char* insertSql; // one `?` for the number
    const char* neighbourSql;
    const char* numberSql;            // the number of the row of that id
    // The id is copied out whether or not the create worked, so the test can also check what a
    // refused create leaves in it.
    std::function<bool(int&)> create; // gives the new row's id
    bool followsNegatives;            // looks and palettes count on below zero
};
} // namespace

TEST_F(NextFreeNumberTest, OneAboveTheHighestAndNeverAWrap)
{
    // A numbering that counted the neighbour would find 2147483647 taken and refuse even the empty
    // case. Looks and palettes share a table, as do library and private groups, so there the flag
    // column alone keeps the numbers apart.
    const NumberKind kinds[] = {
        {"cuelist", "INSERT INTO Cuelists(Name, Number) VALUES('c', ?)",
         "INSERT INTO Looks(Name, Number) VALUES('look', 2147483647)",
         "SELECT Number FROM Cuelists WHERE CuelistID=?",
         [](int& id)
         {
             CuelistModel m;
             const bool ok = m.createCuelist("New", "", -1);
             id = m.id;
             return ok;
         },
         false},
        {"look", "INSERT INTO Looks(Name, IsPalette, Number) VALUES('l', 0, ?)",
         "INSERT INTO Looks(Name, IsPalette, Number) VALUES('palette', 1, 2147483647)",
         "SELECT Number FROM Looks WHERE LookID=?",
         [](int& id)
         {
             LookModel m;
             const bool ok = m.createLook("New", "", false, -1);
             id = m.id;
             return ok;
         },
         true},
        {"palette", "INSERT INTO Looks(Name, IsPalette, Number) VALUES('p', 1, ?)",
         "INSERT INTO Cuelists(Name, Number) VALUES('cuelist', 2147483647)",
         "SELECT Number FROM Looks WHERE LookID=?",
         [](int& id)
         {
             LookModel m;
             const bool ok = m.createLook("New", "", true, -1);
             id = m.id;
             return ok;
         },
         true},
        {"library group", "INSERT INTO Groups(Name, IsLibraryGroup, Number) VALUES('g', 1, ?)",
         "INSERT INTO Groups(Name, IsLibraryGroup, Number) VALUES('private', 0, 2147483647)",
         "SELECT Number FROM Groups WHERE GroupID=?",
         [](int& id)
         {
             GroupModel m;
             const bool ok = m.createGroup(true, "New", "", {1}, -1);
             id = m.id;
             return ok;
         },
         false},
    };
    const struct
    {
        const char* what;
        std::vector<juce::int64> stored;
        std::optional<juce::int64> expected;                                  // none: refused
        // Left empty, it means that looks and palettes expect the same as the others.
        std::optional<juce::int64> expectedFollowingNegatives = std::nullopt; // when it differs
    } cases[] = {
        {"none stored", {}, 0},
        {"gaps are not filled", {1, 5, 9}, 10},
        {"all negative", {-7, -5}, 0, -4},
        {"one negative", {-1}, 0, 0},
        {"below any int", {-5000000000LL}, 0, std::numeric_limits<int>::min()},
        {"zero", {0}, 1},
        {"the last number left", {3, intMax - 1}, intMax},
        {"the largest int", {3, intMax}, std::nullopt},
        {"beyond an int", {5000000000LL}, std::nullopt},
    };
    for (const auto& kind : kinds)
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE(std::string(kind.what) + ": " + c.what);
            // GroupDevices is emptied before Groups, so no device row is left naming a deleted
            // group.
            ASSERT_TRUE(db->execDML("DELETE FROM Cuelists; DELETE FROM Looks; DELETE FROM GroupDevices; "
                                    "DELETE FROM Groups;"));
            db->execQuery(kind.neighbourSql);
            for (auto n : c.stored)
                db->execQuery(kind.insertSql, {n});
            prompts.clear();

            // Neither a real id nor 0, so the 0 expected after a refusal must have come from the
            // model.
            int id = -99;
            const bool created = kind.create(id);
            // Stored -7 and -5 give a cuelist 0 but a look -4. The test is whether the optional
            // holds a value, so an expected 0 counts as one.
            const auto expected = kind.followsNegatives && c.expectedFollowingNegatives
                                      ? c.expectedFollowingNegatives
                                      : c.expected;
            if (expected)
            {
                ASSERT_TRUE(created);
                // Read as 64 bits, so a number past the int range would show as it is, not cut
                // down to fit.
                EXPECT_EQ(db->execQuery(kind.numberSql, {id}).getInt64Field(0), *expected);
                EXPECT_EQ(prompts.count(), 0u);
            }
            else
            {
                EXPECT_FALSE(created);
                EXPECT_EQ(id, 0);
                // The seeded rows bear other names, so any New row, in whichever table, would come
                // from the refused create.
                EXPECT_EQ(count("SELECT count(*) FROM Cuelists WHERE Name='New'") +
                              count("SELECT count(*) FROM Looks WHERE Name='New'") +
                              count("SELECT count(*) FROM Groups WHERE Name='New'"),
                          0);
                ASSERT_EQ(prompts.count(), 1u);
                EXPECT_TRUE(prompts.requests()[0].text.contains("No free number"))
                    << prompts.requests()[0].text;
            }
        }
    }
}
