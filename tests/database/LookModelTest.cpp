#include "DbTestSupport.h"

#include "database/GroupModel.h"
#include "database/LookModel.h"
#include "database/TweakModel.h"

#include <ostream>

namespace
{
// What a tweak holds, in a form that compares across looks: the library group by id,
// a private group by its devices only.
struct TweakContent
{
    int libraryGroup; // 0 for a private group
    std::vector<unsigned> devices;
    int sortOrder;
    std::vector<std::pair<int, int>> values; // channel, value
    bool operator==(const TweakContent&) const = default;
};

void PrintTo(const TweakContent& t, std::ostream* os)
{
    *os << "{group " << t.libraryGroup << " devices";
    for (unsigned d : t.devices)
        *os << " " << d;
    *os << " sort " << t.sortOrder << " values";
    for (auto [c, v] : t.values)
        *os << " " << c << "=" << v;
    *os << "}";
}

struct ReferenceContent
{
    int palette;
    bool noOverride;
    int group;
    int sortOrder;
    bool operator==(const ReferenceContent&) const = default;
};

void PrintTo(const ReferenceContent& r, std::ostream* os)
{
    *os << "{palette " << r.palette;
    if (r.noOverride)
        *os << " no override";
    else
        *os << " group " << r.group;
    *os << " sort " << r.sortOrder << "}";
}

class LookModelTest : public ShowDbTest
{
protected:
    void SetUp() override
    {
        ShowDbTest::SetUp();
        db->addObs(&observer);
    }
    void TearDown() override
    {
        db->deleteObs(&observer);
        ShowDbTest::TearDown();
    }

    int look(const juce::String& name, bool isPalette, int number)
    {
        LookModel l;
        EXPECT_TRUE(l.createLook(name, "", isPalette, number));
        return l.id;
    }

    // The programmer's own statement for its editing copy.
    int tempCopy(bool isPalette = false)
    {
        db->execQuery("INSERT INTO Looks(Name, IsPalette, IsTemp) VALUES('TEMP FOR EDITING', ?, 1)",
                      {isPalette});
        return db->lastInsertId();
    }

    int libraryGroup(const std::vector<unsigned>& devices)
    {
        GroupModel g;
        EXPECT_TRUE(g.createGroup(true, "Library", "", devices, -1));
        return g.id;
    }

    // groupId -1 makes a private group holding the devices.
    int attributeTweak(int lookId, int groupId, int sortOrder, const std::vector<unsigned>& devices,
                       const std::vector<std::pair<int, int>>& values)
    {
        TweakModel t;
        EXPECT_TRUE(t.createTweak(lookId, groupId, sortOrder));
        if (groupId == -1)
            t.addDevicesToGroup(devices);
        for (auto [channel, value] : values)
            t.addAttributeValue(channel, value);
        return t.id;
    }

    int effectTweak(int lookId, int groupId, int sortOrder, const std::vector<unsigned>& devices,
                    const std::vector<EffectParamText>& params)
    {
        TweakModel t;
        EXPECT_TRUE(t.createTweak(lookId, groupId, sortOrder));
        if (groupId == -1)
            t.addDevicesToGroup(devices);
        db->execQuery("INSERT INTO Effects(TweakID, PythonFilename, Name, Description) VALUES(?,?,?,?)",
                      {t.id, "/Effects/Chase.py", "Chase", "kept with the source"});
        t.setEffectParams(params);
        return t.id;
    }

    std::vector<TweakContent> contents(int lookId)
    {
        std::vector<TweakContent> out;
        for (const auto& tweak : LookModel(lookId).getTweaks())
        {
            const GroupModel g = tweak.getGroup();
            TweakContent c{
                g.getIsLibraryGroup() ? g.id : 0, g.getDeviceNumbers(), tweak.getIntField("SortOrder"), {}};
            for (const auto& v : tweak.getAttributeValues())
                c.values.emplace_back(v.getChannel(), v.getValue());
            out.push_back(c);
        }
        return out;
    }

    std::vector<ReferenceContent> references(int lookId)
    {
        std::vector<ReferenceContent> out;
        for (const auto& r : LookModel(lookId).getPalettes())
            out.push_back(
                {r.getIntField("PaletteLookID"),
                 count("SELECT GroupID IS NULL FROM CuesHavePalettes WHERE UniqueID=?", {r.id}) == 1,
                 r.getIntField("GroupID"), r.getIntField("SortOrder")});
        return out;
    }

    // Every row of the look tables, for before-and-after comparisons.
    std::string dump()
    {
        const char* queries[] = {
            "SELECT * FROM Looks ORDER BY 1",
            "SELECT * FROM Tweaks ORDER BY 1",
            "SELECT * FROM Groups ORDER BY 1",
            "SELECT * FROM GroupDevices ORDER BY 1",
            "SELECT * FROM AttributeValues ORDER BY 1",
            "SELECT * FROM Effects ORDER BY 1",
            "SELECT * FROM EffectParameters ORDER BY 1",
            "SELECT * FROM CuesHavePalettes ORDER BY 1",
        };
        std::string out;
        for (const char* sql : queries)
        {
            out += sql;
            out += "\n";
            for (auto q = db->execQuery(sql); !q.eof(); q.nextRow())
            {
                for (int i = 0; i < q.numFields(); ++i)
                    out += (q.fieldIsNull(i) ? juce::String("NULL") : q.getTextField(i)).toStdString() + "|";
                out += "\n";
            }
        }
        return out;
    }

    std::vector<int> paletteIds(int lookId)
    {
        std::vector<int> out;
        for (const auto& r : LookModel(lookId).getPalettes())
            out.push_back(r.getIntField("PaletteLookID"));
        return out;
    }

    RecordingObserver observer;
};

TEST_F(LookModelTest, CreateLookNumbersLooksAndPalettesApart)
{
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
    EXPECT_EQ(afterNegative.getIntField("Number"), 0) << "negative numbers count as none, as for cuelists";

    look("Three", true, 3);
    look("Seven", true, 7);
    look("Look twenty", false, 20);  // the other kind
    const int temp = tempCopy(true); // temporary copies never count
    db->execQuery("UPDATE Looks SET Number=50 WHERE LookID=?", {temp});

    LookModel palette;
    ASSERT_TRUE(palette.createLook("Next palette", "", true, -1));
    EXPECT_EQ(palette.getIntField("Number"), 8);
    LookModel cue;
    ASSERT_TRUE(cue.createLook("Next look", "", false, -1));
    EXPECT_EQ(cue.getIntField("Number"), 21);
    EXPECT_EQ(cue.getIntField("IsPalette"), 0);
    EXPECT_EQ(prompts.count(), 0u);
}

TEST_F(LookModelTest, NamesAndFoldersAreStoredAsTyped)
{
    const char* texts[] = {"Bob's wash", "back\\slash", "O''Neil", "50% \"red\" -- ;", "Bühne ✓", ""};
    for (const char* text : texts)
    {
        LookModel l;
        ASSERT_TRUE(l.createLook(juce::String::fromUTF8(text), juce::String::fromUTF8(text), false, -1))
            << text;
        EXPECT_EQ(l.getStringField("Name"), juce::String::fromUTF8(text));
        EXPECT_EQ(l.getStringField("Folder"), juce::String::fromUTF8(text));
        LookModel found;
        EXPECT_TRUE(found.findLookByName(juce::String::fromUTF8(text), false)) << text;
        EXPECT_EQ(found.id, l.id) << text;
    }
    EXPECT_EQ(prompts.count(), 0u);
}

TEST_F(LookModelTest, CreateLookThatFailsNamesNoRow)
{
    look("Earlier", false, 1); // the connection's previous insert
    observer.changes.clear();
    ASSERT_TRUE(db->execDML(
        "CREATE TRIGGER full BEFORE INSERT ON Looks BEGIN SELECT RAISE(ABORT, 'disk full'); END"));

    LookModel l(77);
    EXPECT_FALSE(l.createLook("Lost", "", false, -1));
    EXPECT_EQ(l.id, 0);
    EXPECT_TRUE(observer.changes.empty());
    EXPECT_EQ(prompts.count(), 1u);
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
    const int second = attributeTweak(target, group, 1, {}, {{1, 20}});
    effectTweak(target, -1, 2, {3}, {{"Speed", "2"}});
    observer.changes.clear();

    // The second deletion is refused: the first must come back.
    ASSERT_TRUE(db->execDML("CREATE TRIGGER keep BEFORE DELETE ON Tweaks WHEN OLD.TweakID=" +
                            juce::String(second) + " BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    const std::string before = dump();
    EXPECT_FALSE(LookModel(target).deleteAllTweaks());
    EXPECT_EQ(dump(), before);
    EXPECT_EQ(prompts.count(), 1u);

    ASSERT_TRUE(db->execDML("DROP TRIGGER keep"));
    EXPECT_TRUE(LookModel(target).deleteAllTweaks());
    EXPECT_TRUE(LookModel(target).getTweaks().empty());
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
    const int paletteTweak = attributeTweak(palette, group, 0, {}, {{0, 1}});
    const int temp = tempCopy();
    attributeTweak(temp, -1, 0, {7, 5}, {{0, 10}, {-1, 255}});
    effectTweak(temp, -1, 1, {3, 4}, {{"Speed", "2"}, {"Colour", "1:2:3"}});
    attributeTweak(temp, group, 2, {}, {{4, 40}});
    LookModel(temp).addPaletteToLook(palette, group, 0);
    observer.changes.clear();

    EXPECT_TRUE(LookModel(temp).deleteLook());
    EXPECT_EQ(count("SELECT count(*) FROM Looks WHERE LookID=?", {temp}), 0);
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
    bool inTransaction = true;
    int rowsSeen = -1;
    observer.onChange = [&]
    {
        inTransaction = db->db.inTransaction();
        rowsSeen = count("SELECT count(*) FROM Looks WHERE LookID=?", {target});
    };

    // A hold of the caller keeps the report until it is released.
    db->holdNotifications();
    EXPECT_TRUE(LookModel(target).deleteLook());
    EXPECT_TRUE(observer.changes.empty());
    db->releaseNotifications();
    EXPECT_EQ(observer.changes, (std::vector<RecordedChange>{{"Looks", target, dbChangeComplete}}));
    EXPECT_FALSE(inTransaction);
    EXPECT_EQ(rowsSeen, 0);
}

TEST_F(LookModelTest, DeletingAReferencedPaletteIsRefusedWhole)
{
    const int palette = look("Palette", true, 1);
    const int user = look("Look", false, 1);
    attributeTweak(palette, -1, 0, {7, 5}, {{0, 10}});
    LookModel(user).addPaletteToLook(palette, 0, -1);
    observer.changes.clear();
    const std::string before = dump();

    EXPECT_FALSE(LookModel(palette).deleteLook());
    EXPECT_EQ(dump(), before);
    EXPECT_TRUE(observer.changes.empty()) << "nothing was deleted";
    ASSERT_EQ(prompts.count(), 1u);
    EXPECT_EQ(prompts.requests()[0].title, "SQLITE_CONSTRAINT");

    LookModel(user).deleteAllPalettes();
    EXPECT_TRUE(LookModel(palette).deleteLook());
    EXPECT_EQ(observer.changes, (std::vector<RecordedChange>{{"Looks", palette, dbChangeComplete}}));
}

// The content of the editing copy that the paste tests save into a look.
class LookPasteTest : public LookModelTest
{
protected:
    void SetUp() override
    {
        LookModelTest::SetUp();
        library = libraryGroup({1, 2});
        db->execQuery("INSERT INTO Groups(GroupID, IsLibraryGroup, Name) VALUES(12, 1, 'Override')");
        p1 = look("P1", true, 1);
        p2 = look("P2", true, 2);
        target = look("Target", false, 4);
        db->execQuery("UPDATE Looks SET Folder='Songs', Description='mine' WHERE LookID=?", {target});
        oldPrivate = attributeTweak(target, -1, 0, {9}, {{0, 1}});
        LookModel(target).addPaletteToLook(p1, 0, 5);
        source = tempCopy();
        observer.changes.clear();
    }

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
    attributeTweak(source, library, -1, {}, {{0, 10}});
    const int privateTweak = attributeTweak(source, -1, 1, {7, 5}, {{-1, 255}, {2, 128}});
    attributeTweak(source, library, 0, {}, {{3, 30}});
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
    const int copiedGroup = LookModel(target).getTweaks()[1].getGroup().id;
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
    LookModel(source).addPaletteToLook(p1, -1, -1);
    LookModel(source).addPaletteToLook(p2, 12, 3);

    EXPECT_TRUE(LookModel(target).pasteLook(LookModel(source)));
    const std::vector<ReferenceContent> expected = {{p2, false, 12, 3}, {p1, true, 0, -1}};
    EXPECT_EQ(references(target), expected);
    EXPECT_EQ(references(source), expected);
    EXPECT_TRUE(LookModel(target).getTweaks().empty());
    EXPECT_TRUE(observer.changes.empty()) << "references alone are copied silently";
}

TEST_F(LookPasteTest, CopiesEffectsWithTheirParameters)
{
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
    EXPECT_EQ(count("SELECT Description IS NULL FROM Effects WHERE EffectID=?", {copy.id}), 1);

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
    EXPECT_EQ(count("SELECT count(*) FROM Effects"), 1);
    EXPECT_EQ(prompts.count(), 0u);
}

TEST_F(LookPasteTest, PastingNothingEmptiesTheTarget)
{
    const int deleted = look("Gone", false, 9);
    ASSERT_TRUE(LookModel(deleted).deleteLook());
    const struct
    {
        const char* what;
        int sourceId;
    } cases[] = {{"an empty look", source}, {"no row", -1}, {"a deleted look", deleted}};
    for (const auto& c : cases)
    {
        attributeTweak(target, -1, 1, {4}, {{0, 9}});
        effectTweak(target, -1, 2, {6}, {{"Speed", "1"}});
        LookModel(target).addPaletteToLook(p2, 12, 0);
        observer.changes.clear();

        EXPECT_TRUE(LookModel(target).pasteLook(LookModel(c.sourceId))) << c.what;
        EXPECT_TRUE(LookModel(target).getTweaks().empty()) << c.what;
        EXPECT_TRUE(LookModel(target).getPalettes().empty()) << c.what;
        EXPECT_EQ(count("SELECT count(*) FROM Groups WHERE IsLibraryGroup=0"), 0) << c.what;
        EXPECT_EQ(count("SELECT count(*) FROM GroupDevices"), 2) << c.what << ": the library group's";
        EXPECT_EQ(count("SELECT count(*) FROM AttributeValues"), 0) << c.what;
        EXPECT_EQ(count("SELECT count(*) FROM Effects"), 0) << c.what;
        EXPECT_EQ(count("SELECT count(*) FROM EffectParameters"), 0) << c.what;
        EXPECT_TRUE(observer.changes.empty()) << c.what;
    }
    EXPECT_EQ(prompts.count(), 0u);
}

TEST_F(LookPasteTest, ReportsTheLastChangeOnceAfterTheCommit)
{
    enum Expect
    {
        nothing,
        lastTweak,      // its last attribute value
        lastTweakGroup, // the device list of its new private group
    };
    const struct
    {
        const char* what;
        std::function<void(int)> fill;
        Expect expect;
    } cases[] = {
        {"references only", [&](int s) { LookModel(s).addPaletteToLook(p1, 0, 0); }, nothing},
        {"attribute tweak last",
         [&](int s)
         {
             effectTweak(s, -1, 0, {4, 6}, {{"Speed", "1"}});
             attributeTweak(s, library, 1, {}, {{0, 10}, {1, 20}});
         },
         lastTweak},
        {"effect tweak on a private group last",
         [&](int s)
         {
             attributeTweak(s, library, 0, {}, {{0, 10}});
             effectTweak(s, -1, 1, {4, 6}, {{"Speed", "1"}});
         },
         lastTweakGroup},
    };
    for (const auto& c : cases)
    {
        const int from = tempCopy();
        c.fill(from);
        const int to = look(c.what, false, -1);
        observer.changes.clear();
        bool inTransaction = false;
        observer.onChange = [&] { inTransaction = inTransaction || db->db.inTransaction(); };

        EXPECT_TRUE(LookModel(to).pasteLook(LookModel(from))) << c.what;
        observer.onChange = nullptr;
        EXPECT_FALSE(inTransaction) << c.what;
        const auto tweaks = LookModel(to).getTweaks();
        switch (c.expect)
        {
        case nothing:
            EXPECT_TRUE(observer.changes.empty()) << c.what;
            break;
        case lastTweak:
            EXPECT_EQ(observer.changes,
                      (std::vector<RecordedChange>{{"Tweaks", tweaks.back().id, dbChangeComplete}}))
                << c.what;
            break;
        case lastTweakGroup:
            EXPECT_EQ(observer.changes, (std::vector<RecordedChange>{
                                            {"Groups", tweaks.back().getGroup().id, dbChangeComplete}}))
                << c.what;
            break;
        }
    }
    EXPECT_EQ(prompts.count(), 0u);
}

TEST_F(LookPasteTest, PastingALookOntoItselfIsRefused)
{
    attributeTweak(target, library, 1, {}, {{0, 77}});
    observer.changes.clear();
    const std::string before = dump();
    EXPECT_FALSE(LookModel(target).pasteLook(LookModel(target)));
    EXPECT_EQ(dump(), before);
    EXPECT_EQ(references(target), (std::vector<ReferenceContent>{{p1, true, 0, 5}}));
    EXPECT_EQ(LookModel(target).getTweaks().size(), 2u);
    EXPECT_TRUE(observer.changes.empty());
    EXPECT_EQ(db->getTransactionDepth(), 0);
}

TEST_F(LookPasteTest, FailedPasteLeavesTheTargetWhole)
{
    effectTweak(target, library, 1, {}, {{"Speed", "3"}});
    attributeTweak(source, -1, 0, {7, 5}, {{0, 255}});
    effectTweak(source, library, 1, {}, {{"Speed", "1"}});
    LookModel(source).addPaletteToLook(p2, 12, 3);
    ASSERT_TRUE(db->execDML(
        "CREATE TRIGGER full BEFORE INSERT ON EffectParameters BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    const std::string before = dump();

    EXPECT_FALSE(LookModel(target).pasteLook(LookModel(source)));
    EXPECT_EQ(dump(), before);
    EXPECT_EQ(prompts.count(), 1u);
    EXPECT_EQ(db->getTransactionDepth(), 0);

    // The next paste works.
    ASSERT_TRUE(db->execDML("DROP TRIGGER full"));
    EXPECT_TRUE(LookModel(target).pasteLook(LookModel(source)));
    EXPECT_EQ(contents(target), contents(source));
    EXPECT_EQ(privateGroupsOf(target), 1);
    EXPECT_EQ(references(target), (std::vector<ReferenceContent>{{p2, false, 12, 3}}));
}
} // namespace
