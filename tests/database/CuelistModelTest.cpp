/*
 * Runs CuelistModel through creating, finding and deleting cuelists, checking which looks they
 * use, and numbering their cues. The helpers insert rows directly and return their ids, and the
 * model call under test then works on those rows. Results are judged by what the rows hold, by the
 * changes the observer recorded and by the count of error prompts. Placement follows a fixed
 * order: createCue gives the cue a provisional number, then moveCue replaces it with one that
 * sorts at the requested position, or refuses.
 */
#include "database/CuelistModel.h"
#include "database/DbTestSupport.h"

#include <optional>

namespace
{
// A show with one look and one palette, and an observer of every change.
class CuelistModelTest : public ShowDbTest
{
protected:
    void SetUp() override
    {
        ShowDbTest::SetUp();
        look = insert("INSERT INTO Looks(Name, IsPalette) VALUES('look', 0)");
        palette = insert("INSERT INTO Looks(Name, IsPalette) VALUES('palette', 1)");
        db->addObs(&observer);
    }
    void TearDown() override
    {
        // Taken off before the base tear-down, in reverse of SetUp, because db was given the
        // address of a member of this fixture.
        db->deleteObs(&observer);
        ShowDbTest::TearDown();
    }

    int cuelist(const juce::String& name, int number, bool isTemp = false)
    {
        return insert("INSERT INTO Cuelists(Name, Number, IsTemp) VALUES(?,?,?)", {name, number, isTemp});
    }

    // A lookId of 0 stands for the fixture's own look.
    int cue(int cuelistId, int major, int minor, int lookId = 0)
    {
        return insert("INSERT INTO Cues(CuelistID, LookID, NumberMajor, NumberMinor) VALUES(?,?,?,?)",
                      {cuelistId, lookId == 0 ? look : lookId, major, minor});
    }

    // Makes matching statements on the table fail once they touch a row. ABORT undoes only the
    // failing statement and leaves an open transaction open, so rows deleted earlier in it come
    // back only through a rollback. The trigger is named after the table, so a second call for the
    // same table would clash.
    void failOn(const char* when, const char* table)
    {
        db->execQuery(juce::String("CREATE TRIGGER fail_") + table + " " + when + " ON " + table +
                      " BEGIN SELECT RAISE(ABORT,'disk full'); END");
    }

    int look = 0;
    int palette = 0;
    RecordingObserver observer;
};

// Passing -1 asks for the next free number: one above the highest number of a non-temporary
// cuelist, but not below 0. So {-4, 3} gives 4 and {-5, -3} gives 0. Gaps are not filled: {2, 7}
// gives 8.
TEST_F(CuelistModelTest, NextFreeNumberSkipsTemporaryCopiesAndNegatives)
{
    struct Case
    {
        std::vector<int> stored;
        int expected;
    };
    const Case cases[] = {
        {{}, 0}, {{2, 7}, 8}, {{7, 2}, 8}, {{-5, -3}, 0}, {{0}, 1}, {{-4, 3}, 4},
    };
    for (const auto& c : cases)
    {
        // Also removes the created and the temporary cuelist of the previous case, whose numbers
        // would otherwise count or pile up.
        db->execQuery("DELETE FROM Cuelists");
        for (int number : c.stored)
            cuelist("stored", number);
        cuelist("TEMP FOR EDITING", 50, true); // never counts
        CuelistModel created;
        ASSERT_TRUE(created.createCuelist("new", "", -1));
        EXPECT_EQ(created.getIntField("Number"), c.expected) << "after " << c.stored.size() << " cuelists";
    }
}

TEST_F(CuelistModelTest, CreateStoresTextAsTypedAndReportsTheRow)
{
    CuelistModel created;
    ASSERT_TRUE(created.createCuelist("Bob's \\ list", "Act 'one'", 12));
    EXPECT_GT(created.id, 0);
    EXPECT_EQ(created.getName(), "Bob's \\ list");
    EXPECT_EQ(created.getStringField("Folder"), "Act 'one'");
    EXPECT_EQ(created.getIntField("Number"), 12);
    EXPECT_EQ(created.getIntField("IsTemp"), 0);
    EXPECT_EQ(observer.changes, (std::vector<RecordedChange>{{"Cuelists", created.id, dbChangeComplete}}));

    // A refused insert names no row and reports nothing.
    observer.changes.clear();
    failOn("BEFORE INSERT", "Cuelists");
    // Starts out with a valid id, so the 0 below shows that a failed insert clears it.
    CuelistModel refused(created.id);
    EXPECT_FALSE(refused.createCuelist("x", "", -1));
    EXPECT_EQ(refused.id, 0);
    EXPECT_TRUE(observer.changes.empty());
    EXPECT_EQ(prompts.count(), 1u);
}

// Of two cuelists with the same name, the one inserted first is found. Upper and lower case
// differ, quotes are ordinary characters, and a temporary copy can be found by its number.
TEST_F(CuelistModelTest, FindersMatchExactlyAndTemporaryCopiesToo)
{
    const int first = cuelist("It's \"on\"", 3);
    const int second = cuelist("It's \"on\"", 4);
    const int temp = cuelist("TEMP FOR EDITING", 0, true);

    CuelistModel found(77);
    EXPECT_TRUE(found.findCuelistByName("It's \"on\""));
    EXPECT_EQ(found.id, first);
    EXPECT_TRUE(found.findCuelistByNumber(4));
    EXPECT_EQ(found.id, second);
    EXPECT_TRUE(found.findCuelistByNumber(0));
    EXPECT_EQ(found.id, temp);

    EXPECT_FALSE(found.findCuelistByName("it's \"on\""));
    // Pasted into the SQL text this would match every row; compared as a name it matches none.
    EXPECT_FALSE(found.findCuelistByName("' OR 1=1 --"));
    EXPECT_FALSE(found.findCuelistByNumber(5));
    EXPECT_EQ(found.id, temp); // unchanged by a miss
    EXPECT_EQ(prompts.count(), 0u);
}

// The palette is reached in two steps: the second cue refers to look, and CuesHavePalettes ties
// palette to that look, not to the cue.
TEST_F(CuelistModelTest, UsesLookDirectlyOrAsAPaletteOfACueLook)
{
    const int other = insert("INSERT INTO Looks(Name) VALUES('other')");
    const int unused = insert("INSERT INTO Looks(Name) VALUES('unused')");
    const int list = cuelist("list", 1);
    cue(list, 1, 0, other);
    cue(list, 2, 0, look);
    insert("INSERT INTO CuesHavePalettes(CueLookID, PaletteLookID) VALUES(?,?)", {look, palette});

    const CuelistModel model(list);
    EXPECT_TRUE(model.usesLook(look));
    EXPECT_TRUE(model.usesLook(other));
    EXPECT_TRUE(model.usesLook(palette));
    EXPECT_FALSE(model.usesLook(unused));
    // look is in use in the other cuelist, so the answer has to depend on this cuelist's own cues.
    EXPECT_FALSE(CuelistModel(cuelist("empty", 2)).usesLook(look));
}

// The second cuelist owns one row of each kind, so the counts of 1 show that the deletion stays
// within its own cuelist. Triggers belong to a cuelist through their cue, audio events directly.
TEST_F(CuelistModelTest, DeleteTakesTriggersCuesAudioAndRowWithOneReport)
{
    const int list = cuelist("list", 1);
    const int keep = cuelist("keep", 2);
    const int a = cue(list, 1, 0);
    const int b = cue(list, 2, 0);
    const int kept = cue(keep, 1, 0);
    insert("INSERT INTO Triggers(CueID, Source, Params) VALUES(?,1,'65:0'), (?,2,'144:60:127'), (?,1,'66:0')",
           {a, b, kept});
    insert("INSERT INTO AudioEvents(CuelistID, Path) VALUES(?, 'a.wav'), (?, 'k.wav')", {list, keep});
    observer.changes.clear();

    EXPECT_TRUE(CuelistModel(list).deleteCuelist());
    EXPECT_EQ(count("SELECT count(*) FROM Cuelists WHERE CuelistID=?", {list}), 0);
    EXPECT_EQ(count("SELECT count(*) FROM Cues"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM Triggers"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM AudioEvents"), 1);
    // The trigger deletions report their cues; the transaction delivers the last.
    EXPECT_EQ(observer.changes, (std::vector<RecordedChange>{{"Cues", b, dbChangeComplete}}));
    EXPECT_EQ(prompts.count(), 0u);
}

// Whatever was deleted before the Cuelists row is refused has to be restored. The depth of 0 shows
// that the transaction was closed on failure, so later writes do not end up inside it.
TEST_F(CuelistModelTest, DeleteThatFailsAtTheRowKeepsEverything)
{
    const int list = cuelist("list", 1);
    const int a = cue(list, 1, 0);
    insert("INSERT INTO Triggers(CueID, Source, Params) VALUES(?,1,'65:0')", {a});
    insert("INSERT INTO AudioEvents(CuelistID, Path) VALUES(?, 'a.wav')", {list});
    failOn("BEFORE DELETE", "Cuelists");

    EXPECT_FALSE(CuelistModel(list).deleteCuelist());
    EXPECT_EQ(prompts.count(), 1u);
    EXPECT_EQ(count("SELECT count(*) FROM Cuelists"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM Cues"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM Triggers"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM AudioEvents"), 1);
    EXPECT_EQ(db->getTransactionDepth(), 0);
}

// ---------------------------------------------------------------------------
// Numbering a new cue: it is created last (9999999.0) and then placed.

struct Number
{
    int major;
    int minor;
};

struct PlacementCase
{
    const char* what;
    std::vector<Number> others; // the cuelist's cues before the new one
    // Index among the existing cues; a value at or beyond their count means the end.
    unsigned position;
    const char* expected; // number text, or nullptr when the move must fail

    friend void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.what; }
};

class CueNumberingTest : public CuelistModelTest, public ::testing::WithParamInterface<PlacementCase>
{
};

// A successful move reports one change, even when both major and minor are new. When no number
// fits, the cue keeps its provisional one and nothing is reported.
TEST_P(CueNumberingTest, NewCueIsNumberedForItsPlace)
{
    const auto& c = GetParam();
    const int list = cuelist("list", 1);
    for (const auto& n : c.others)
        cue(list, n.major, n.minor);
    CueModel placed;
    ASSERT_TRUE(placed.createCue(list, look));
    observer.changes.clear();

    const bool moved = CuelistModel(list).moveCue(placed.id, c.position);
    if (c.expected == nullptr)
    {
        EXPECT_FALSE(moved);
        EXPECT_EQ(placed.getNumberAsText(), "9999999");
        EXPECT_TRUE(observer.changes.empty());
        return;
    }
    ASSERT_TRUE(moved);
    EXPECT_EQ(placed.getNumberAsText(), c.expected);
    EXPECT_EQ(observer.changes, (std::vector<RecordedChange>{{"Cues", placed.id, dbChangeComplete}}));

    // It sorts where it was put.
    const auto cues = CuelistModel(list).getCues();
    // Positions past the end all mean the same place: 9999999 with two other cues becomes index 2.
    const size_t index = std::min<size_t>(c.position, c.others.size());
    ASSERT_EQ(cues.size(), c.others.size() + 1);
    EXPECT_EQ(cues[index].id, placed.id);
}

// Within one major the minors are averaged and the fraction cut: 3 and 9 give 6, but 4 and 5 give
// 4 again, so the move fails. Before the next major, 500 serves as the upper end: 0 gives 250, 250
// gives 375, and 499 or 600 leave no room. A skipped major is used whole, so 1.5 and 3 give 2.
// Ahead of the first cue, 5.2 gives 4, 1.6 gives 1.3, and 1.1 fails because half of 1 is cut to 0.
INSTANTIATE_TEST_SUITE_P(
    CuePlacements, CueNumberingTest,
    ::testing::Values(PlacementCase{"between1And2", {{1, 0}, {2, 0}}, 1, "1.250"},
                      PlacementCase{"between1And1_250", {{1, 0}, {1, 250}, {2, 0}}, 1, "1.125"},
                      PlacementCase{"between1_250And2", {{1, 0}, {1, 250}, {2, 0}}, 2, "1.375"},
                      PlacementCase{"sameMajor", {{2, 3}, {2, 9}}, 1, "2.6"},
                      PlacementCase{"gapInMajors", {{1, 5}, {3, 0}}, 1, "2"},
                      PlacementCase{"between1_4And1_5", {{1, 4}, {1, 5}}, 1, nullptr},
                      PlacementCase{"behind3_499", {{3, 499}, {4, 0}}, 1, nullptr},
                      PlacementCase{"behind1_600", {{1, 600}, {2, 0}}, 1, nullptr},
                      PlacementCase{"firstBefore1", {{1, 0}}, 0, nullptr},
                      PlacementCase{"firstBefore1_1", {{1, 1}}, 0, nullptr},
                      PlacementCase{"firstBefore1_6", {{1, 6}, {2, 0}}, 0, "1.3"},
                      PlacementCase{"firstBefore5_2", {{5, 2}}, 0, "4"},
                      PlacementCase{"firstBefore0_6", {{0, 6}}, 0, "0.3"},
                      PlacementCase{"endAfter12_5", {{3, 0}, {12, 5}}, 9999999, "13"},
                      PlacementCase{"endJustPastLast", {{3, 0}, {12, 5}}, 2, "13"},
                      PlacementCase{"aloneAtEnd", {}, 9999999, "1"},
                      PlacementCase{"aloneAtZero", {}, 0, "1"}),
    [](const auto& info) { return std::string(info.param.what); });

// Each step averages the previous minor with 500 and cuts the fraction: 375 gives 437, and 437
// gives 468. After 499 the average is 499 again, so the tenth cue finds no free number.
TEST_F(CuelistModelTest, CuesPlacedBehindAWholeNumberHalveTowards500)
{
    const int list = cuelist("list", 1);
    cue(list, 1, 0);
    cue(list, 2, 0);
    std::vector<juce::String> numbers;
    // Each new cue goes right before 2.0, that is behind the one placed before it.
    for (unsigned position = 1; position < 10; ++position)
    {
        CueModel placed;
        ASSERT_TRUE(placed.createCue(list, look));
        ASSERT_TRUE(CuelistModel(list).moveCue(placed.id, position));
        numbers.push_back(placed.getNumberAsText());
    }
    EXPECT_EQ(numbers, (std::vector<juce::String>{"1.250", "1.375", "1.437", "1.468", "1.484", "1.492",
                                                  "1.496", "1.498", "1.499"}));
    CueModel last;
    ASSERT_TRUE(last.createCue(list, look));
    EXPECT_FALSE(CuelistModel(list).moveCue(last.id, 10));
}

// The foreign cue carries the same number as a newly created one, so only its cuelist tells them
// apart. The empty cuelist has to refuse it too, although a cue of its own would simply become 1.
TEST_F(CuelistModelTest, MoveRefusesACueOfAnotherCuelist)
{
    const int list = cuelist("list", 1);
    const int other = cuelist("other", 2);
    const int foreign = cue(other, 9999999, 0);
    cue(list, 1, 0);
    EXPECT_FALSE(CuelistModel(list).moveCue(foreign, 9999999));
    EXPECT_FALSE(CuelistModel(cuelist("empty", 3)).moveCue(foreign, 0));
    EXPECT_EQ(CueModel(foreign).getNumberAsText(), "9999999");
}
} // namespace
