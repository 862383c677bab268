/*
 * Pins down how LookModel numbers, finds and deletes looks, and how it orders and removes their
 * references to palettes. The fixture's helpers build the content and its observer records what is
 * reported, so a test usually clears the recorded changes after its preparation and before the
 * call it is about. Failures are provoked inside SQLite, by a foreign key or by a trigger that
 * aborts. The tests then check that the rows are as before and how many prompts the user would
 * have seen.
 */
#include "LookModelTestSupport.h"

// Creating, finding and deleting looks and palettes.

namespace
{
TEST_F(LookModelTest, CreateLookNumbersLooksAndPalettesApart)
{
    // Looks and palettes share one table but are numbered apart, so this palette gets 0 and has no
    // influence on the looks created below.
    LookModel first;
    ASSERT_TRUE(first.createLook("First", "Songs", true, -1));
    EXPECT_EQ(first.getIntField("Number"), 0) << "no palettes yet";
    EXPECT_EQ(first.getIntField("IsPalette"), 1);
    EXPECT_EQ(first.getIntField("IsTemp"), 0);
    EXPECT_EQ(first.getStringField("Description"), "Description goes here...");
    EXPECT_EQ(first.getStringField("Folder"), "Songs");
    EXPECT_EQ(observer.changes, (std::vector<RecordedChange>{{"Looks", first.id, dbChangeComplete}}));

    LookModel negative;
    ASSERT_TRUE(negative.createLook("Negative", "", false, -5));
    EXPECT_EQ(negative.getIntField("Number"), -5) << "only -1 asks for a number";
    EXPECT_EQ(observer.changes.back(), (RecordedChange{"Looks", negative.id, dbChangeComplete}));
    LookModel afterNegative;
    ASSERT_TRUE(afterNegative.createLook("After negative", "", false, -1));
    // The largest look number is -5, and -5 + 1 = -4. A numbering that started from 0 as a minimum
    // would give another result.
    EXPECT_EQ(afterNegative.getIntField("Number"), -4) << "one above the largest, negative as it is";

    look("Three", true, 3);
    look("Seven", true, 7);
    look("Look twenty", false, 20);  // the other kind
    const int temp = tempCopy(true); // temporary copies never count
    // The copy is a palette, so if it counted, the next palette would be 51.
    db->execQuery("UPDATE Looks SET Number=50 WHERE LookID=?", {temp});

    LookModel palette;
    ASSERT_TRUE(palette.createLook("Next palette", "", true, -1));
    // The palettes are 0, 3 and 7, so the next is 8. Look 20 is of the other kind and the 50
    // belongs to a temporary copy.
    EXPECT_EQ(palette.getIntField("Number"), 8);
    LookModel cue;
    ASSERT_TRUE(cue.createLook("Next look", "", false, -1));
    // The looks are -5, -4 and 20, so the next is 21.
    EXPECT_EQ(cue.getIntField("Number"), 21);
    EXPECT_EQ(cue.getIntField("IsPalette"), 0);
    EXPECT_EQ(prompts.count(), 0u);
}

TEST_F(LookModelTest, NamesAndFoldersAreStoredAsTyped)
{
    // Quotes, a doubled quote, a backslash, SQL comment signs, letters outside ASCII and the empty
    // text: what breaks when text is pasted into a statement or decoded with the wrong encoding.
    // The literals are UTF-8 bytes, hence fromUTF8 at each use.
    const char* texts[] = {"Bob's wash", "back\\slash", "O''Neil", "50% \"red\" -- ;", "Bühne ✓", ""};
    for (const char* text : texts)
    {
        LookModel l;
        ASSERT_TRUE(l.createLook(juce::String::fromUTF8(text), juce::String::fromUTF8(text), false, -1))
            << text;
        EXPECT_EQ(l.getStringField("Name"), juce::String::fromUTF8(text));
        EXPECT_EQ(l.getStringField("Folder"), juce::String::fromUTF8(text));
        // Rows from earlier rounds stay in the table, so the search has to pick the right one
        // among them.
        LookModel found;
        EXPECT_TRUE(found.findLookByName(juce::String::fromUTF8(text), false)) << text;
        EXPECT_EQ(found.id, l.id) << text;
    }
    EXPECT_EQ(prompts.count(), 0u);
}

TEST_F(LookModelTest, CreateLookThatFailsNamesNoRow)
{
    // SQLite keeps the row id of the last successful insert on the connection. Without this
    // earlier insert a failed createLook could not be caught taking over a stale id.
    look("Earlier", false, 1); // the connection's previous insert
    observer.changes.clear();
    ASSERT_TRUE(db->execDML(
        "CREATE TRIGGER full BEFORE INSERT ON Looks BEGIN SELECT RAISE(ABORT, 'disk full'); END"));

    // Starts from 77, so the 0 expected below has to be set by the failed call itself.
    LookModel l(77);
    EXPECT_FALSE(l.createLook("Lost", "", false, -1));
    EXPECT_EQ(l.id, 0);
    EXPECT_TRUE(observer.changes.empty());
    EXPECT_EQ(prompts.count(), 1u);
    // The one row is the look created before the trigger.
    EXPECT_EQ(count("SELECT count(*) FROM Looks"), 1);
}

TEST_F(LookModelTest, FindByNameOrNumberMatchesExactlyWithinOneKind)
{
    const int wash = look("Wash", false, 1);
    const int washPalette = look("Wash", true, 1);
    look("Wash", false, 1); // a later duplicate: the lowest id wins
    const int temp = tempCopy();

    struct Case
    {
        const char* name; // nullptr: find by number
        int number;
        bool isPalette;
        int expected; // 0: not found
    };
    // A changed capital or a trailing space is enough to miss. Temporary copies are found like
    // other looks, by name as well as by number.
    const Case cases[] = {
        {"Wash", 0, false, wash},
        {"Wash", 0, true, washPalette},
        {"wash", 0, false, 0},
        {"Wash ", 0, false, 0},
        {"TEMP FOR EDITING", 0, false, temp},
        {"TEMP FOR EDITING", 0, true, 0},
        {nullptr, 1, false, wash},
        {nullptr, 1, true, washPalette},
        {nullptr, 0, false, temp}, // only the temporary copy carries number 0
        {nullptr, 0, true, 0},
        {nullptr, 2, false, 0},
    };
    for (const auto& c : cases)
    {
        const std::string label = (c.name != nullptr ? std::string(c.name) : std::to_string(c.number)) +
                                  (c.isPalette ? " palette" : " look");
        // 999 shows whether a failed search leaves the id untouched.
        LookModel l(999);
        const bool found = c.name != nullptr ? l.findLookByName(c.name, c.isPalette)
                                             : l.findLookByNumber(c.number, c.isPalette);
        EXPECT_EQ(found, c.expected != 0) << label;
        EXPECT_EQ(l.id, c.expected != 0 ? c.expected : 999) << label;
    }
    EXPECT_EQ(prompts.count(), 0u);
}

TEST_F(LookModelTest, PaletteReferencesComeInApplicationOrder)
{
    const int target = look("Look", false, 1);
    int palettes[5];
    for (int i = 0; i < 5; ++i)
        palettes[i] = look("Palette " + juce::String(i), true, i);
    observer.changes.clear();

    LookModel l(target);
    // The position in this array is the palette index. Orders of 0 belong to palettes 2 and 4, 1
    // to palette 3, 2 to palette 0 and -1 to palette 1, which gives the sequence 2, 4, 3, 0, 1. A
    // plain ascending sort would wrongly put palette 1 first.
    const int sortOrders[] = {2, -1, 0, 1, 0};
    for (int i = 0; i < 5; ++i)
        l.addPaletteToLook(palettes[i], 0, sortOrders[i]);
    // 0 (two of them, in insertion order), 1, 2, then the unplaced one.
    EXPECT_EQ(paletteIds(target),
              (std::vector<int>{palettes[2], palettes[4], palettes[3], palettes[0], palettes[1]}));
    EXPECT_TRUE(LookModel(palettes[0]).getPalettes().empty());
    EXPECT_TRUE(observer.changes.empty());
    EXPECT_EQ(prompts.count(), 0u);
}

TEST_F(LookModelTest, GroupOverrideBelowOneIsLeftNull)
{
    const int target = look("Look", false, 1);
    const int palette = look("Palette", true, 1);
    const int group = libraryGroup({4, 5});

    const struct
    {
        // Zero and -1 both mean that the reference has no group of its own. The column must then
        // be NULL, since a stored 0 or -1 would point at a group that does not exist and break the
        // foreign key.
        int groupId;
        ReferenceContent expected;
    } cases[] = {
        {0, {palette, true, 0, 0}},
        {-1, {palette, true, 0, 0}},
        {group, {palette, false, group, 0}},
    };
    for (const auto& c : cases)
    {
        LookModel l(target);
        // Clears the reference of the round before, so exactly one is expected each time.
        l.deleteAllPalettes();
        l.addPaletteToLook(palette, c.groupId, 0);
        EXPECT_EQ(references(target), std::vector<ReferenceContent>{c.expected}) << c.groupId;
    }
    EXPECT_EQ(prompts.count(), 0u);
}

TEST_F(LookModelTest, DeleteAllPalettesLeavesOtherLooksReferences)
{
    const int a = look("A", false, 1);
    const int b = look("B", false, 2);
    const int p1 = look("P1", true, 1);
    const int p2 = look("P2", true, 2);
    LookModel(a).addPaletteToLook(p1, 0, -1);
    LookModel(a).addPaletteToLook(p2, 0, -1);
    LookModel(b).addPaletteToLook(p1, 0, -1);
    // This reference is stored under p1, and p1 is also a palette that look A refers to. Emptying
    // A must remove references by the look that holds them, not by the palettes they name.
    LookModel(p1).addPaletteToLook(p2, 0, -1); // a palette that refers to another
    observer.changes.clear();

    LookModel(a).deleteAllPalettes();
    EXPECT_TRUE(LookModel(a).getPalettes().empty());
    EXPECT_EQ(paletteIds(b), std::vector<int>{p1});
    EXPECT_EQ(paletteIds(p1), std::vector<int>{p2});
    EXPECT_TRUE(observer.changes.empty());
}

TEST_F(LookModelTest, DeleteAllTweaksIsAllOrNothing)
{
    const int target = look("Look", false, 1);
    const int group = libraryGroup({1});
    attributeTweak(target, -1, 0, {7, 5}, {{0, 10}});
    // The id is kept so that the trigger below can refuse this one tweak and let the others go.
    const int second = attributeTweak(target, group, 1, {}, {{1, 20}});
    effectTweak(target, -1, 2, {3}, {{"Speed", "2"}});
    observer.changes.clear();

    // The second deletion is refused: the first must come back.
    ASSERT_TRUE(db->execDML("CREATE TRIGGER keep BEFORE DELETE ON Tweaks WHEN OLD.TweakID=" +
                            juce::String(second) + " BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    const std::string before = dump();
    EXPECT_FALSE(LookModel(target).deleteAllTweaks());
    EXPECT_EQ(dump(), before);
    // One prompt for the refused deletion: the rollback does not add another.
    EXPECT_EQ(prompts.count(), 1u);

    ASSERT_TRUE(db->execDML("DROP TRIGGER keep"));
    EXPECT_TRUE(LookModel(target).deleteAllTweaks());
    EXPECT_TRUE(LookModel(target).getTweaks().empty());
    // The tweaks at sort orders 0 and 2 had private groups, which go with them. The library group
    // is shared and stays.
    EXPECT_EQ(count("SELECT count(*) FROM Groups"), 1) << "only the library group is left";
    EXPECT_EQ(count("SELECT count(*) FROM AttributeValues"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM Effects"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM EffectParameters"), 0);
    EXPECT_TRUE(observer.changes.empty());
}

TEST_F(LookModelTest, DeletingATemporaryCopyTakesItsContentSilently)
{
    const int group = libraryGroup({1, 2});
    const int palette = look("Palette", true, 1);
    // Content outside the temporary copy, built on the same library group. It must survive the
    // deletion, and the counts below are made up of it.
    const int paletteTweak = attributeTweak(palette, group, 0, {}, {{0, 1}});
    const int temp = tempCopy();
    attributeTweak(temp, -1, 0, {7, 5}, {{0, 10}, {-1, 255}});
    effectTweak(temp, -1, 1, {3, 4}, {{"Speed", "2"}, {"Colour", "1:2:3"}});
    attributeTweak(temp, group, 2, {}, {{4, 40}});
    LookModel(temp).addPaletteToLook(palette, group, 0);
    observer.changes.clear();

    EXPECT_TRUE(LookModel(temp).deleteLook());
    EXPECT_EQ(count("SELECT count(*) FROM Looks WHERE LookID=?", {temp}), 0);
    // The one tweak left is the palette's. The 2 device rows further down are those of the library
    // group, and the 1 attribute value is the palette tweak's.
    EXPECT_EQ(count("SELECT count(*) FROM Tweaks"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM Groups"), 1) << "both private groups are gone";
    EXPECT_EQ(count("SELECT count(*) FROM GroupDevices"), 2);
    EXPECT_EQ(count("SELECT count(*) FROM AttributeValues"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM Effects"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM EffectParameters"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM CuesHavePalettes"), 0);
    EXPECT_EQ(contents(palette), (std::vector<TweakContent>{{group, {1, 2}, 0, {{0, 1}}}}));
    EXPECT_EQ(LookModel(palette).getTweaks().front().id, paletteTweak);
    EXPECT_TRUE(observer.changes.empty());
    EXPECT_EQ(prompts.count(), 0u);
}

TEST_F(LookModelTest, DeletingALookReportsAfterTheCommit)
{
    const int target = look("Look", false, 1);
    attributeTweak(target, -1, 0, {1}, {{0, 10}});
    observer.changes.clear();
    // Both variables start with values that fail the checks at the end, so the test cannot pass
    // when the observer is not called.
    bool inTransaction = true;
    int rowsSeen = -1;
    // Queries from inside the callback, as a real observer would when it refreshes itself. It must
    // find the transaction finished and the row gone.
    observer.onChange = [&]
    {
        inTransaction = db->db.inTransaction();
        rowsSeen = count("SELECT count(*) FROM Looks WHERE LookID=?", {target});
    };

    // A hold of the caller keeps the report until it is released.
    db->holdNotifications();
    // The deletion is done at this point, although its report is still held back.
    EXPECT_TRUE(LookModel(target).deleteLook());
    EXPECT_TRUE(observer.changes.empty());
    db->releaseNotifications();
    // The tweak and its private group were deleted too, but the look is the one thing reported.
    EXPECT_EQ(observer.changes, (std::vector<RecordedChange>{{"Looks", target, dbChangeComplete}}));
    EXPECT_FALSE(inTransaction);
    EXPECT_EQ(rowsSeen, 0);
}

TEST_F(LookModelTest, DeletingAReferencedPaletteIsRefusedWhole)
{
    const int palette = look("Palette", true, 1);
    const int user = look("Look", false, 1);
    // Gives the palette content of its own, so that the comparison shows whether a refused
    // deletion has already removed tweaks, values or devices.
    attributeTweak(palette, -1, 0, {7, 5}, {{0, 10}});
    LookModel(user).addPaletteToLook(palette, 0, -1);
    observer.changes.clear();
    const std::string before = dump();

    EXPECT_FALSE(LookModel(palette).deleteLook());
    EXPECT_EQ(dump(), before);
    EXPECT_TRUE(observer.changes.empty()) << "nothing was deleted";
    // ASSERT, because the next line reads the first request and there must be one.
    ASSERT_EQ(prompts.count(), 1u);
    EXPECT_EQ(prompts.requests()[0].title, "SQLITE_CONSTRAINT");

    // With the reference gone nothing holds the palette any more, and the same call succeeds.
    LookModel(user).deleteAllPalettes();
    EXPECT_TRUE(LookModel(palette).deleteLook());
    EXPECT_EQ(observer.changes, (std::vector<RecordedChange>{{"Looks", palette, dbChangeComplete}}));
}
} // namespace
