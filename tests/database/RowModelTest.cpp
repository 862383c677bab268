/*
 * Checks that the row models name their tables and keys, and that listing, creating and deleting
 * through them leaves the right rows and reports. The first test runs with no show open; the
 * others start from a small set of linked rows that the fixture writes with plain SQL. The
 * observer joins after those rows are in, so what it records comes from the test itself. Deletions
 * are judged by counting the rows left in each table, by the reports, and by the error boxes
 * raised.
 */
#include "DbTestSupport.h"

#include "database/AttributeValueModel.h"
#include "database/AudioEventModel.h"
#include "database/CueModel.h"
#include "database/CuelistModel.h"
#include "database/CuesHavePalettesModel.h"
#include "database/EffectModel.h"
#include "database/EffectParameterModel.h"
#include "database/EventMappingModel.h"
#include "database/GroupModel.h"
#include "database/LookModel.h"
#include "database/PatchedFixtureModel.h"
#include "database/ShowControlModel.h"
#include "database/SnapshotElementModel.h"
#include "database/SnapshotModel.h"
#include "database/ThingModel.h"
#include "database/TriggerModel.h"
#include "database/TweakModel.h"

namespace
{
// Makes one column read per call, which the calling test counts as one box per model while no show
// is open.
template <typename Model> void expectNames(const char* table, const char* key)
{
    const Model model(42);
    EXPECT_EQ(model.id, 42) << table;
    EXPECT_EQ(model.table, table);
    EXPECT_EQ(model.keyColumn, key);
    // The names are real: a column read of the key finds nothing but fails nothing.
    EXPECT_EQ(model.getIntField(key), 0) << table;
}

// A look with two tweaks (one on a private group with an effect, one on a library
// group), a palette reference, and a cuelist with two cues (one with triggers) and
// audio events.
class RowModelTest : public ShowDbTest
{
protected:
    // The base class goes first because it provides the open database, and the observer is added
    // last so that the seeding is not recorded.
    void SetUp() override
    {
        ShowDbTest::SetUp();
        // Parents come before the rows that name them. The sort values run against the ids: cue 1
        // has NumberMajor 2 and cue 2 has 1, audio event 1 starts at 500 ms and event 2 at 0. A
        // list returned in id order would therefore fail.
        const char* rows[] = {
            "INSERT INTO Looks (LookID, Name, IsTemp) VALUES (1, 'look', 0), (2, 'palette', 0), (3, 'TEMP "
            "FOR EDITING', 1)",
            "INSERT INTO Groups (GroupID, IsLibraryGroup) VALUES (1, 0), (2, 1)",
            "INSERT INTO GroupDevices (GroupID, DeviceNumber) VALUES (1, 5), (1, 6), (2, 7)",
            "INSERT INTO Tweaks (TweakID, LookID, GroupID, SortOrder) VALUES (1, 1, 1, -1), (2, 1, 2, 0), "
            "(3, 3, 2, 0)",
            "INSERT INTO AttributeValues (TweakID, Channel, Value) VALUES (1, 0, 255), (2, 0, 10)",
            "INSERT INTO Effects (EffectID, TweakID) VALUES (1, 1)",
            "INSERT INTO EffectParameters (EffectID, ParamName) VALUES (1, 'speed')",
            "INSERT INTO CuesHavePalettes (CueLookID, PaletteLookID) VALUES (1, 2)",
            "INSERT INTO Cuelists (CuelistID, Name) VALUES (1, 'list')",
            "INSERT INTO Cues (CueID, CuelistID, LookID, NumberMajor) VALUES (1, 1, 1, 2), (2, 1, 1, 1)",
            "INSERT INTO Triggers (CueID, Source, Params) VALUES (1, 1, '65:0'), (1, 2, '144:60:127')",
            "INSERT INTO AudioEvents (AudioEventID, CuelistID, Path, StartTimeMs) VALUES (1, 1, 'b', 500), "
            "(2, 1, 'a', 0)",
        };
        for (const char* sql : rows)
            db->execQuery(sql);
        // A seed statement that fails raises an error box, so this stops the test before it judges
        // incomplete rows.
        ASSERT_EQ(prompts.count(), 0u);
        db->addObs(&observer);
    }
    // Undoes SetUp in reverse: the observer leaves the database before the base class tears it
    // down.
    void TearDown() override
    {
        db->deleteObs(&observer);
        ShowDbTest::TearDown();
    }

    // Keeps the order of the list, so one comparison checks both which rows came back and how they
    // were sorted. It takes any range whose elements have an id.
    std::vector<int> ids(const auto& models)
    {
        std::vector<int> out;
        for (const auto& m : models)
            out.push_back(m.id);
        return out;
    }

    RecordingObserver observer;
};
} // namespace

TEST(RowModels, EveryModelNamesItsTableAndKey)
{
    // This test has no fixture, so it needs its own prompts to collect the boxes that the reads
    // raise.
    ScriptedPrompts prompts;
    expectNames<CuelistModel>("Cuelists", "CuelistID");
    expectNames<CueModel>("Cues", "CueID");
    expectNames<TriggerModel>("Triggers", "TriggerID");
    expectNames<LookModel>("Looks", "LookID");
    expectNames<CuesHavePalettesModel>("CuesHavePalettes", "UniqueID");
    expectNames<TweakModel>("Tweaks", "TweakID");
    expectNames<AttributeValueModel>("AttributeValues", "AttrValueID");
    expectNames<EffectModel>("Effects", "EffectID");
    expectNames<EffectParameterModel>("EffectParameters", "EffectParameterID");
    expectNames<GroupModel>("Groups", "GroupID");
    expectNames<PatchedFixtureModel>("PatchedFixtures", "PatchedFixtureID");
    expectNames<ThingModel>("Things", "ThingID");
    expectNames<EventMappingModel>("EventMappings", "EventMappingID");
    expectNames<AudioEventModel>("AudioEvents", "AudioEventID");
    expectNames<ShowControlModel>("ShowControls", "ShowControlID");
    expectNames<SnapshotModel>("Snapshots", "SnapshotID");
    expectNames<SnapshotElementModel>("SnapshotElements", "SnapshotElementID");
    // No show is open: each read showed the not-open box and gave its default.
    EXPECT_EQ(prompts.count(), 17u);
    // A plain TEST has no TearDown, so the shared instance is deleted here and not left for the
    // next test.
    TalvoDatabase::deleteInstance();
}

TEST_F(RowModelTest, ListsComeInTheirOrder)
{
    EXPECT_EQ(ids(LookModel(1).getTweaks()), (std::vector<int>{2, 1})); // SortOrder -1 last
    EXPECT_EQ(ids(CuelistModel(1).getCues()), (std::vector<int>{2, 1}));
    EXPECT_EQ(ids(CuelistModel(1).getAudioEvents()), (std::vector<int>{2, 1}));
    EXPECT_EQ(CueModel(1).getTriggers().size(), 2u);
    EXPECT_TRUE(CueModel(2).getTriggers().empty());
    EXPECT_EQ(TweakModel(1).getGroup().id, 1);
    EXPECT_EQ(GroupModel(2).getIsLibraryGroup(), 1);
    // A group that does not exist answers 0, the same as a private one.
    EXPECT_EQ(GroupModel(99).getIsLibraryGroup(), 0);
}

TEST_F(RowModelTest, NewPrivateGroupFromMinusOne)
{
    // Passing -1 makes the constructor itself insert a row and take its id. The fixture's groups
    // hold 1 and 2, so the new id lies above 2.
    GroupModel group(-1);
    EXPECT_GT(group.id, 2);
    EXPECT_EQ(group.getIsLibraryGroup(), 0);
    EXPECT_EQ(group.getStringField("Name"), "");
    EXPECT_EQ(observer.changes, (std::vector<RecordedChange>{{"Groups", group.id, dbChangeComplete}}));
}

TEST_F(RowModelTest, DeletingATweakTakesItsChildrenAndPrivateGroup)
{
    TweakModel(1).deleteTweak(); // private group
    TweakModel(2).deleteTweak(); // library group stays
    // Tweak 3 is still stored but has no values, so the table must now be empty.
    EXPECT_EQ(count("SELECT count(*) FROM AttributeValues"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM Effects"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM EffectParameters"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM Groups WHERE GroupID=1"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM GroupDevices WHERE GroupID=1"), 0);
    // Library group 2 keeps its single device, 7.
    EXPECT_EQ(count("SELECT count(*) FROM GroupDevices WHERE GroupID=2"), 1);
    // Deleting a tweak reports nothing, neither for the tweak nor for the private group that went
    // with it.
    EXPECT_TRUE(observer.changes.empty());
    EXPECT_EQ(prompts.count(), 0u);
}

TEST_F(RowModelTest, DeletingALookInUseRollsBackEverything)
{
    LookModel look(1); // cues still play it
    EXPECT_FALSE(look.deleteLook());
    ASSERT_EQ(prompts.count(), 1u);
    EXPECT_EQ(prompts.requests()[0].title, "SQLITE_CONSTRAINT");
    // These counts are the ones SetUp stored: a look that cannot go must not lose its tweaks or
    // its palette reference either.
    EXPECT_EQ(count("SELECT count(*) FROM Tweaks WHERE LookID=1"), 2);
    EXPECT_EQ(count("SELECT count(*) FROM CuesHavePalettes"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM Looks WHERE LookID=1"), 1);

    // Once the cuelist is gone the look goes with its tweaks and references, and
    // is reported once, after the commit.
    observer.changes.clear();
    // Takes cues 1 and 2 with it, the two rows whose foreign key held look 1 in place.
    EXPECT_TRUE(CuelistModel(1).deleteCuelist());
    // Drops the report made by the cuelist's deletion, so that the check below sees the look's
    // alone.
    observer.changes.clear();
    EXPECT_TRUE(look.deleteLook());
    EXPECT_EQ(count("SELECT count(*) FROM Looks WHERE LookID=1"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM Tweaks WHERE LookID=1"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM CuesHavePalettes"), 0);
    EXPECT_EQ(observer.changes, (std::vector<RecordedChange>{{"Looks", 1, dbChangeComplete}}));

    // A temporary copy is deleted silently.
    observer.changes.clear();
    EXPECT_TRUE(LookModel(3).deleteLook());
    EXPECT_TRUE(observer.changes.empty());
}

TEST_F(RowModelTest, DeletingACuelistTakesCuesTriggersAndAudio)
{
    // Cue 1 has two triggers and cue 2 has none, so one report for cue 1 is expected and none for
    // cue 2. The deletion of the cuelist row itself adds no report.
    EXPECT_TRUE(CuelistModel(1).deleteCuelist());
    EXPECT_EQ(count("SELECT count(*) FROM Cuelists"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM Cues"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM Triggers"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM AudioEvents"), 0);
    // The trigger deletions report the cue, collapsed into one by the transaction.
    EXPECT_EQ(observer.changes, (std::vector<RecordedChange>{{"Cues", 1, dbChangeComplete}}));
    EXPECT_EQ(prompts.count(), 0u);
}

TEST_F(RowModelTest, CreateCueCopiesTheLookNameAndSortsLast)
{
    // The quote and the backslash would show a name that was pasted into SQL or escaped on its way
    // from the look to the cue.
    db->execQuery("UPDATE Looks SET Name=? WHERE LookID=1", {"Bob's \\ look"});
    CueModel cue;
    cue.createCue(1, 1);
    ASSERT_GT(cue.id, 2);
    EXPECT_EQ(cue.getStringField("Name"), "Bob's \\ look");
    // This high number places the new cue after the fixture's cues, numbered 1 and 2, without
    // renumbering them.
    EXPECT_EQ(cue.getIntField("NumberMajor"), 9999999);
    EXPECT_EQ(cue.getIntField("NumberMinor"), 0);
    // Asks for null directly, since an unset position is not the same as a position of 0.
    EXPECT_TRUE(db->execQuery("SELECT PosIn FROM Cues WHERE CueID=?", {cue.id}).fieldIsNull(0));
    EXPECT_EQ(ids(CuelistModel(1).getCues()).back(), cue.id);
    EXPECT_EQ(observer.changes, (std::vector<RecordedChange>{{"Cues", cue.id, dbChangeComplete}}));

    CueModel orphan;
    orphan.createCue(99, 1); // no such cuelist: refused by the foreign key
    // The refused insert leaves the model with id 0, so it names no row.
    EXPECT_EQ(orphan.id, 0);
    ASSERT_EQ(prompts.count(), 1u);
    EXPECT_EQ(prompts.requests()[0].title, "SQLITE_CONSTRAINT");
}
