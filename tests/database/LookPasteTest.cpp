/*
 * Covers what a paste must copy, share, replace and report. The target starts with a tweak and a
 * palette reference of its own, so leftovers would show, and each test fills the empty source with
 * the content it is about. After the paste both sides are read back as values and compared, with
 * ids checked separately where a copy has to be a new row. Deleting the source afterwards shows
 * whether the target still depends on it. The failing cases compare a dump of the tables taken
 * before and after.
 */
#include "LookModelTestSupport.h"

// Pasting a look's editing copy into a look.

namespace
{
// The content of the editing copy that the paste tests save into a look.
class LookPasteTest : public LookModelTest
{
protected:
    void SetUp() override
    {
        LookModelTest::SetUp();
        library = libraryGroup({1, 2});
        // Inserted with a fixed id so that the tests can write 12 for the override group. It has
        // no devices.
        db->execQuery("INSERT INTO Groups(GroupID, IsLibraryGroup, Name) VALUES(12, 1, 'Override')");
        p1 = look("P1", true, 1);
        p2 = look("P2", true, 2);
        target = look("Target", false, 4);
        // Values unlike those of the source, so that a paste that overwrote the target's own row
        // would be noticed.
        db->execQuery("UPDATE Looks SET Folder='Songs', Description='mine' WHERE LookID=?", {target});
        // Old content with a private group, which a paste has to delete along with the tweak.
        oldPrivate = attributeTweak(target, -1, 0, {9}, {{0, 1}});
        LookModel(target).addPaletteToLook(p1, 0, 5);
        source = tempCopy();
        // Forgets the changes made while preparing, so the tests see those of the paste.
        observer.changes.clear();
    }

    // Counts by way of the tweaks, so a private group that no tweak uses any more is not included.
    int privateGroupsOf(int lookId)
    {
        return count("SELECT count(*) FROM Tweaks t JOIN Groups g ON g.GroupID=t.GroupID "
                     "WHERE t.LookID=? AND g.IsLibraryGroup=0",
                     {lookId});
    }

    int library = 0, p1 = 0, p2 = 0, target = 0, source = 0, oldPrivate = 0;
};

TEST_F(LookPasteTest, CopiesPrivateGroupsAndSharesLibraryGroupsInTheSourceOrder)
{
    // The sort orders are given as -1, 1, 0 and come back as 0, 1, -1: an unplaced tweak goes
    // last. The target must show the same order as the source.
    attributeTweak(source, library, -1, {}, {{0, 10}});
    const int privateTweak = attributeTweak(source, -1, 1, {7, 5}, {{-1, 255}, {2, 128}});
    attributeTweak(source, library, 0, {}, {{3, 30}});
    // Read before the paste, because the old tweak that leads to this group is gone afterwards.
    const int oldGroup = TweakModel(oldPrivate).getGroup().id;

    EXPECT_TRUE(LookModel(target).pasteLook(LookModel(source)));
    const std::vector<TweakContent> expected = {
        {library, {1, 2}, 0, {{3, 30}}},
        {0, {7, 5}, 1, {{-1, 255}, {2, 128}}},
        {library, {1, 2}, -1, {{0, 10}}},
    };
    EXPECT_EQ(contents(target), expected);
    EXPECT_EQ(contents(source), expected);

    const int sourceGroup = TweakModel(privateTweak).getGroup().id;
    // Index 1 is the tweak with sort order 1, the one on the private group.
    const int copiedGroup = LookModel(target).getTweaks()[1].getGroup().id;
    // The copy needs a group of its own. With a shared one, editing or deleting either look would
    // change the other.
    EXPECT_NE(copiedGroup, sourceGroup);
    EXPECT_EQ(GroupModel(sourceGroup).getDeviceNumbers(), (std::vector<unsigned>{7, 5}));
    EXPECT_EQ(count("SELECT count(*) FROM Groups WHERE GroupID=?", {oldGroup}), 0) << "the old private group";

    // The target keeps its own row.
    LookModel t(target);
    EXPECT_EQ(t.getStringField("Name"), "Target");
    EXPECT_EQ(t.getStringField("Description"), "mine");
    EXPECT_EQ(t.getStringField("Folder"), "Songs");
    EXPECT_EQ(t.getIntField("Number"), 4);
    EXPECT_EQ(t.getIntField("IsTemp"), 0);
    EXPECT_EQ(t.getIntField("IsPalette"), 0);

    // Deleting the editing copy leaves the pasted content alone.
    EXPECT_TRUE(LookModel(source).deleteLook());
    EXPECT_EQ(contents(target), expected);
    EXPECT_EQ(prompts.count(), 0u);
}

TEST_F(LookPasteTest, SharesPalettesAndTheirOverrides)
{
    // A group of -1 is stored as no override, and a sort order of -1 puts this reference behind
    // p2, although it was added first.
    LookModel(source).addPaletteToLook(p1, -1, -1);
    LookModel(source).addPaletteToLook(p2, 12, 3);

    EXPECT_TRUE(LookModel(target).pasteLook(LookModel(source)));
    // The target's earlier reference to p1 with sort order 5 is missing here, because a paste
    // replaces references instead of adding to them.
    const std::vector<ReferenceContent> expected = {{p2, false, 12, 3}, {p1, true, 0, -1}};
    EXPECT_EQ(references(target), expected);
    EXPECT_EQ(references(source), expected);
    EXPECT_TRUE(LookModel(target).getTweaks().empty());
    EXPECT_TRUE(observer.changes.empty()) << "references alone are copied silently";
}

TEST_F(LookPasteTest, CopiesEffectsWithTheirParameters)
{
    // An empty value, an apostrophe and a backslash are the texts that a copy made by joining
    // strings into SQL could damage.
    const int effectTweakId =
        effectTweak(source, -1, 0, {3}, {{"Title", ""}, {"It's", "a\\b"}, {"Colour", "255:0:7"}});
    const int sourceEffect = TweakModel(effectTweakId).getEffect().id;

    EXPECT_TRUE(LookModel(target).pasteLook(LookModel(source)));
    const auto tweaks = LookModel(target).getTweaks();
    ASSERT_EQ(tweaks.size(), 1u);
    EXPECT_TRUE(tweaks[0].isEffect());
    EXPECT_EQ(tweaks[0].getGroup().getDeviceNumbers(), std::vector<unsigned>{3});
    const EffectModel copy = tweaks[0].getEffect();
    EXPECT_NE(copy.id, sourceEffect);
    EXPECT_EQ(copy.getStringField("PythonFilename"), "/Effects/Chase.py");
    EXPECT_EQ(copy.getStringField("Name"), "Chase");
    // The description is the one effect field checked here that stays behind: the source has a
    // text, the copy has NULL.
    EXPECT_EQ(count("SELECT Description IS NULL FROM Effects WHERE EffectID=?", {copy.id}), 1);

    // Reads the rows as order, name and value, so the numbering from 0 is compared as well as the
    // texts.
    const auto rows = [&](int effectId)
    {
        std::vector<std::string> out;
        for (auto q = db->execQuery("SELECT ParamOrder, ParamName, ParamValue FROM EffectParameters "
                                    "WHERE EffectID=? ORDER BY ParamOrder",
                                    {effectId});
             !q.eof(); q.nextRow())
            out.push_back(std::to_string(q.getIntField(0)) + "|" + q.getTextField(1).toStdString() + "|" +
                          q.getTextField(2).toStdString());
        return out;
    };
    const std::vector<std::string> expected = {"0|Title|", "1|It's|a\\b", "2|Colour|255:0:7"};
    EXPECT_EQ(rows(copy.id), expected);

    EXPECT_TRUE(LookModel(source).deleteLook());
    EXPECT_EQ(rows(copy.id), expected);
    // The source's effect went with the source, so the one left is the copy.
    EXPECT_EQ(count("SELECT count(*) FROM Effects"), 1);
    EXPECT_EQ(prompts.count(), 0u);
}

TEST_F(LookPasteTest, PastingNothingEmptiesTheTarget)
{
    // Created and deleted again to get an id that once named a look but has no row now.
    const int deleted = look("Gone", false, 9);
    ASSERT_TRUE(LookModel(deleted).deleteLook());
    const struct
    {
        const char* what;
        int sourceId;
    } cases[] = {{"an empty look", source}, {"no row", -1}, {"a deleted look", deleted}};
    for (const auto& c : cases)
    {
        // Fills the target again in each round, because the paste of the round before has emptied
        // it. The first round also has the content from SetUp.
        attributeTweak(target, -1, 1, {4}, {{0, 9}});
        effectTweak(target, -1, 2, {6}, {{"Speed", "1"}});
        LookModel(target).addPaletteToLook(p2, 12, 0);
        observer.changes.clear();

        EXPECT_TRUE(LookModel(target).pasteLook(LookModel(c.sourceId))) << c.what;
        EXPECT_TRUE(LookModel(target).getTweaks().empty()) << c.what;
        EXPECT_TRUE(LookModel(target).getPalettes().empty()) << c.what;
        EXPECT_EQ(count("SELECT count(*) FROM Groups WHERE IsLibraryGroup=0"), 0) << c.what;
        // The library group made in SetUp has devices 1 and 2, and the override group has none.
        EXPECT_EQ(count("SELECT count(*) FROM GroupDevices"), 2) << c.what << ": the library group's";
        EXPECT_EQ(count("SELECT count(*) FROM AttributeValues"), 0) << c.what;
        EXPECT_EQ(count("SELECT count(*) FROM Effects"), 0) << c.what;
        EXPECT_EQ(count("SELECT count(*) FROM EffectParameters"), 0) << c.what;
        // Deleting the old content is silent, so a paste that copies nothing reports nothing.
        EXPECT_TRUE(observer.changes.empty()) << c.what;
    }
    EXPECT_EQ(prompts.count(), 0u);
}

// Each table changed is reported once, with its last row, the one changed last
// coming last.
TEST_F(LookPasteTest, ReportsEachTableChangedOnceAfterTheCommit)
{
    enum Expect
    {
        nothing,
        lastTweak,      // the first tweak's private group, then the last tweak's values
        lastTweakGroup, // the last tweak, then the devices of its private group
    };
    const struct
    {
        const char* what;
        // Receives the id of a fresh editing copy and gives it content.
        std::function<void(int)> fill;
        Expect expect;
    } cases[] = {
        {"references only", [&](int s) { LookModel(s).addPaletteToLook(p1, 0, 0); }, nothing},
        {"attribute tweak last",
         [&](int s)
         {
             // The private group of the effect tweak is the last group changed, since the second
             // tweak uses the library group. Tweaks change again after it, so Groups is reported
             // first and Tweaks second.
             effectTweak(s, -1, 0, {4, 6}, {{"Speed", "1"}});
             attributeTweak(s, library, 1, {}, {{0, 10}, {1, 20}});
         },
         lastTweak},
        {"effect tweak on a private group last",
         [&](int s)
         {
             // Here the last tweak has a private group. Its devices are added after the tweak row,
             // so Groups is the table changed last and the order of the two reports turns round.
             attributeTweak(s, library, 0, {}, {{0, 10}});
             effectTweak(s, -1, 1, {4, 6}, {{"Speed", "1"}});
         },
         lastTweakGroup},
    };
    for (const auto& c : cases)
    {
        // Both looks are new in each round, so the reports cannot come from content left by the
        // round before.
        const int from = tempCopy();
        c.fill(from);
        const int to = look(c.what, false, -1);
        observer.changes.clear();
        bool inTransaction = false;
        // Keeps the value once it is true, so one report inside a transaction fails the test even
        // when later ones come after the commit.
        observer.onChange = [&] { inTransaction = inTransaction || db->db.inTransaction(); };

        EXPECT_TRUE(LookModel(to).pasteLook(LookModel(from))) << c.what;
        // The callback refers to inTransaction, which ends with this round, so it must not stay in
        // the observer.
        observer.onChange = nullptr;
        EXPECT_FALSE(inTransaction) << c.what;
        // Read after the paste because the reports carry the ids of the new rows. The order
        // follows the sort orders, so back() is the tweak copied last.
        const auto tweaks = LookModel(to).getTweaks();
        switch (c.expect)
        {
        case nothing:
            EXPECT_TRUE(observer.changes.empty()) << c.what;
            break;
        case lastTweak:
            EXPECT_EQ(observer.changes,
                      (std::vector<RecordedChange>{{"Groups", tweaks.front().getGroup().id, dbChangeComplete},
                                                   {"Tweaks", tweaks.back().id, dbChangeComplete}}))
                << c.what;
            break;
        case lastTweakGroup:
            EXPECT_EQ(observer.changes, (std::vector<RecordedChange>{
                                            {"Tweaks", tweaks.back().id, dbChangeComplete},
                                            {"Groups", tweaks.back().getGroup().id, dbChangeComplete}}))
                << c.what;
            break;
        }
    }
    EXPECT_EQ(prompts.count(), 0u);
}

// A paste replaces what the target holds, so with one look as both sides it would lose the very
// content it is to copy. The call has to be refused with the rows untouched.
TEST_F(LookPasteTest, PastingALookOntoItselfIsRefused)
{
    attributeTweak(target, library, 1, {}, {{0, 77}});
    observer.changes.clear();
    const std::string before = dump();
    EXPECT_FALSE(LookModel(target).pasteLook(LookModel(target)));
    EXPECT_EQ(dump(), before);
    EXPECT_EQ(references(target), (std::vector<ReferenceContent>{{p1, true, 0, 5}}));
    // One tweak from SetUp and the one added above.
    EXPECT_EQ(LookModel(target).getTweaks().size(), 2u);
    EXPECT_TRUE(observer.changes.empty());
    // A refusal must not leave a transaction open, or later changes would wait for a commit that
    // does not come.
    EXPECT_EQ(db->getTransactionDepth(), 0);
}

TEST_F(LookPasteTest, FailedPasteLeavesTheTargetWhole)
{
    // Old content of the same kinds as the new, so the dump shows whether any of it was lost. The
    // trigger comes after the effect tweaks because building them inserts parameters too.
    effectTweak(target, library, 1, {}, {{"Speed", "3"}});
    attributeTweak(source, -1, 0, {7, 5}, {{0, 255}});
    effectTweak(source, library, 1, {}, {{"Speed", "1"}});
    LookModel(source).addPaletteToLook(p2, 12, 3);
    // Parameters need their effect and the effect needs its tweak, so the failure comes after the
    // paste has written some rows. Undoing it takes a rollback and not just an early return.
    ASSERT_TRUE(db->execDML(
        "CREATE TRIGGER full BEFORE INSERT ON EffectParameters BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    const std::string before = dump();

    EXPECT_FALSE(LookModel(target).pasteLook(LookModel(source)));
    EXPECT_EQ(dump(), before);
    // The paste stops with one prompt, not one for each remaining statement.
    EXPECT_EQ(prompts.count(), 1u);
    EXPECT_EQ(db->getTransactionDepth(), 0);

    // The next paste works.
    ASSERT_TRUE(db->execDML("DROP TRIGGER full"));
    EXPECT_TRUE(LookModel(target).pasteLook(LookModel(source)));
    EXPECT_EQ(contents(target), contents(source));
    // The one private group is the copy for devices 7 and 5. The old one with device 9 is gone,
    // and the tweak on the library group does not count.
    EXPECT_EQ(privateGroupsOf(target), 1);
    EXPECT_EQ(references(target), (std::vector<ReferenceContent>{{p2, false, 12, 3}}));
}
} // namespace
