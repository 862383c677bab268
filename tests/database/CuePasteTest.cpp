/*
 * Checks that pasting a cuelist or a cue copies rows, triggers and audio events faithfully, and
 * that a failed paste changes nothing. The destination starts with content of its own, so
 * replacing can be told from adding. Whole cuelists are compared as text taken before and after
 * the call, and write errors are provoked by an SQL trigger that aborts a chosen operation. The
 * observer is registered after the fixture's inserts and records what the paste reports.
 */
#include "database/CueModel.h"
#include "database/CuelistModel.h"
#include "database/DbTestSupport.h"

#include <map>

namespace
{
// A source cuelist of three cues on two looks (with times, finish actions and
// triggers, one of them an audio trigger) and two audio events, and a temporary
// editing copy that already holds a cue with a trigger and an audio event.
class CuePasteTest : public ShowDbTest
{
protected:
    void SetUp() override
    {
        ShowDbTest::SetUp();
        lookA = insert("INSERT INTO Looks(Name) VALUES('A')");
        lookB = insert("INSERT INTO Looks(Name) VALUES('B')");
        source = insert("INSERT INTO Cuelists(Name, Number, Folder) VALUES('Source ''1''', 5, 'f')");
        // PosIn has seven decimals, more than a paste carries over, and -1 is stored in two of the
        // times. FinishAction is left NULL.
        s1 = insert("INSERT INTO Cues(CuelistID, LookID, NumberMajor, NumberMinor, Name, Description, "
                    "FadeInTime, HoldTime, FadeOutTime, DimOut, PosIn) "
                    "VALUES(?,?,1,0,'Open ''up''','d1',1.25,0.5,-1,-1,0.1234567)",
                    {source, lookA});
        // Cue 2 is inserted before cue 1.250, so ids and playing order differ and a copy made in
        // id order would show.
        s3 = insert(
            "INSERT INTO Cues(CuelistID, LookID, NumberMajor, NumberMinor, Name) VALUES(?,?,2,0,'End')",
            {source, lookA});
        s2 = insert("INSERT INTO Cues(CuelistID, LookID, NumberMajor, NumberMinor, Name, FinishAction, "
                    "FinishActionParam, CtrlHold) VALUES(?,?,1,250,'Middle',1,'p',2.5)",
                    {source, lookB});
        // Cue 1 gets two triggers, cue 1.250 one and cue 2 none.
        insert("INSERT INTO Triggers(CueID, Source, Params) "
               "VALUES(?,1,'65:8'),(?,3,'song.wav'),(?,2,'144:60:127')",
               {s1, s1, s2});
        // The event starting at 3000 ms is inserted before the one at 500 ms, so here too
        // insertion order is not time order.
        insert("INSERT INTO AudioEvents(CuelistID, Path, Volume, FadeInMs, FadeOutMs, StartTimeMs, LengthMs) "
               "VALUES(?,'late.wav',0.5,100,200,3000,4000),(?,'it''s.wav',1.0,0,0,500,100)",
               {source, source});

        temp = insert("INSERT INTO Cuelists(Name, Number, IsTemp) VALUES('TEMP FOR EDITING', 0, 1)");
        const int old = insert("INSERT INTO Cues(CuelistID, LookID, Name) VALUES(?,?,'old')", {temp, lookB});
        insert("INSERT INTO Triggers(CueID, Source, Params) VALUES(?,1,'66:0')", {old});
        insert("INSERT INTO AudioEvents(CuelistID, Path) VALUES(?,'old.wav')", {temp});
        // Stops the setup here if an insert has raised a prompt, so that later prompt counts
        // belong to the paste alone.
        ASSERT_EQ(prompts.count(), 0u);
        db->addObs(&observer);
    }
    void TearDown() override
    {
        db->deleteObs(&observer);
        ShowDbTest::TearDown();
    }

    // Every column of every row, NULL spelt out.
    juce::String rows(const juce::String& sql, const DbParams& params)
    {
        const auto lines =
            db->readRows<juce::String>(sql, params,
                                       [](const CppSQLite3Query& q)
                                       {
                                           juce::StringArray fields;
                                           for (int i = 0; i < q.numFields(); ++i)
                                               fields.add(q.fieldIsNull(i) ? "NULL" : q.getTextField(i));
                                           return fields.joinIntoString("|");
                                       });
        juce::String out;
        for (const auto& line : lines)
            out << line << "\n";
        return out;
    }

    // Everything a cuelist holds.
    juce::String contents(int cuelistId)
    {
        return rows("SELECT * FROM Cuelists WHERE CuelistID=?", {cuelistId}) +
               rows("SELECT * FROM Cues WHERE CuelistID=? ORDER BY CueID", {cuelistId}) +
               rows("SELECT * FROM Triggers WHERE CueID IN (SELECT CueID FROM Cues WHERE CuelistID=?) "
                    "ORDER BY TriggerID",
                    {cuelistId}) +
               rows("SELECT * FROM AudioEvents WHERE CuelistID=? ORDER BY AudioEventID", {cuelistId});
    }

    // Source and params of each trigger.
    std::vector<juce::String> triggersOf(const CueModel& cue)
    {
        std::vector<juce::String> out;
        for (const auto& t : cue.getTriggers())
            out.push_back(juce::String(t.getIntField("Source")) + ":" + t.getStringField("Params"));
        return out;
    }

    // The column name is pasted into the SQL because a placeholder can stand only for a value.
    // Past the last row columns read as NULL, so the cue must exist for the answer to mean
    // anything.
    bool isNull(int cueId, const char* column)
    {
        return db->execQuery(juce::String("SELECT ") + column + " FROM Cues WHERE CueID=?", {cueId})
            .fieldIsNull(0);
    }

    // Installs an SQL trigger that makes the chosen operation fail. RAISE(ABORT) undoes the
    // failing statement but leaves an open transaction open, so the code under test has to roll
    // back itself. The fixed name allows one such fault at a time, and dropping it ends the fault.
    void failOn(const char* when, const char* table)
    {
        db->execQuery(juce::String("CREATE TRIGGER fail_paste ") + when + " ON " + table +
                      " BEGIN SELECT RAISE(ABORT,'disk full'); END");
    }

    int lookA = 0, lookB = 0, source = 0, temp = 0;
    int s1 = 0, s2 = 0, s3 = 0;
    RecordingObserver observer;
};

TEST_F(CuePasteTest, PasteCopiesCuesTriggersAndAudioInPlaybackOrder)
{
    const juce::String sourceBefore = contents(source);
    CuelistModel destination(temp);
    ASSERT_TRUE(destination.pasteCuelist(CuelistModel(source)));
    EXPECT_EQ(prompts.count(), 0u);

    // The row keeps its own identity, takes the name.
    EXPECT_EQ(destination.getName(), "Source '1'");
    // Number 0 and IsTemp 1 are the destination's own values; the source's number 5 and folder 'f'
    // are not taken over.
    EXPECT_EQ(destination.getIntField("Number"), 0);
    EXPECT_EQ(destination.getIntField("IsTemp"), 1);
    EXPECT_EQ(destination.getStringField("Folder"), "");

    const auto cues = destination.getCues();
    ASSERT_EQ(cues.size(), 3u);
    // The source ids run 1, 2, 1.250, so this order can come only from the cue numbers.
    EXPECT_EQ(cues[0].getNumberAsText(), "1");
    EXPECT_EQ(cues[1].getNumberAsText(), "1.250");
    EXPECT_EQ(cues[2].getNumberAsText(), "2");
    EXPECT_EQ(cues[0].getName(), "Open 'up'");
    EXPECT_EQ(cues[1].getName(), "Middle");
    EXPECT_EQ(cues[2].getName(), "End");
    EXPECT_EQ(cues[0].getStringField("Description"), "d1");
    // Looks are shared, not copied.
    EXPECT_EQ(cues[0].getLook().id, lookA);
    EXPECT_EQ(cues[1].getLook().id, lookB);
    EXPECT_EQ(cues[2].getLook().id, lookA);
    EXPECT_EQ(count("SELECT count(*) FROM Looks"), 2);

    // A NULL finish action is written as 0: both run the next cue.
    EXPECT_FALSE(isNull(cues[0].id, "FinishAction"));
    EXPECT_EQ(cues[0].getFinishAction(), 0);
    EXPECT_EQ(cues[1].getFinishAction(), 1);
    EXPECT_EQ(cues[1].getStringField("FinishActionParam"), "p");

    // Unset category times stay unset; set ones come across.
    const auto times = cues[0].getTimings();
    EXPECT_FLOAT_EQ(times.at("FadeInTime"), 1.25f);
    EXPECT_FLOAT_EQ(times.at("HoldTime"), 0.5f);
    EXPECT_FLOAT_EQ(times.at("FadeOutTime"), -1.0f);
    EXPECT_FLOAT_EQ(times.at("DimOut"), -1.0f);
    EXPECT_TRUE(isNull(cues[0].id, "GoboIn"));
    EXPECT_TRUE(isNull(cues[0].id, "DimIn"));
    // Cue 1.250 was inserted without a FadeInTime, so the default the schema gave it is what gets
    // copied.
    EXPECT_FLOAT_EQ(cues[1].getTimings().at("CtrlHold"), 2.5f);
    EXPECT_EQ(cues[1].getTimings().at("FadeInTime"), 1.0f); // the schema default
    EXPECT_EQ(cues[0].getCategoryTimings(), CueModel(s1).getCategoryTimings());

    // Every trigger, the audio one too.
    EXPECT_EQ(triggersOf(cues[0]), (std::vector<juce::String>{"1:65:8", "3:song.wav"}));
    EXPECT_EQ(triggersOf(cues[1]), (std::vector<juce::String>{"2:144:60:127"}));
    EXPECT_TRUE(triggersOf(cues[2]).empty());

    const auto events = destination.getAudioEvents();
    ASSERT_EQ(events.size(), 2u);
    // Ordered by start time: 500 ms comes before 3000 ms although it was inserted second.
    EXPECT_EQ(events[0].getStringField("Path"), "it's.wav");
    EXPECT_EQ(events[1].getStringField("Path"), "late.wav");
    EXPECT_FLOAT_EQ(events[1].getFloatField("Volume"), 0.5f);
    EXPECT_EQ(events[1].getIntField("FadeInMs"), 100);
    EXPECT_EQ(events[1].getIntField("FadeOutMs"), 200);
    EXPECT_EQ(events[1].getIntField("StartTimeMs"), 3000);
    EXPECT_EQ(events[1].getIntField("LengthMs"), 4000);

    // The old content is gone, the source untouched; one report per table written,
    // after the commit.
    EXPECT_EQ(count("SELECT count(*) FROM Cues WHERE Name='old'"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM Triggers WHERE Params='66:0'"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM AudioEvents WHERE Path='old.wav'"), 0);
    EXPECT_EQ(contents(source), sourceBefore);
    std::vector<std::string> tables;
    for (const auto& change : observer.changes)
        tables.push_back(change.table);
    // Triggers are written as well but bring no report under their own table name.
    EXPECT_EQ(tables, (std::vector<std::string>{"Cuelists", "Cues", "AudioEvents"}));
}

// Saving an edited copy back over its cuelist: a cue whose counterpart is there is
// written over it and keeps its id, so that a playing layer finds it again; the
// others are new cues, entered in the map, and the cues no source cue names go.
TEST_F(CuePasteTest, PasteOverCounterpartsKeepsTheirIds)
{
    // The destination holds a single cue at this point, the fixture's 'old'.
    const int old = CuelistModel(temp).getCues().front().id;
    // Cue 1 of the source has no GoboIn, so this value must be cleared: writing over a counterpart
    // includes the unset columns, not just the set ones.
    db->execQuery("UPDATE Cues SET GoboIn=3 WHERE CueID=?", {old});
    // Maps source cue ids to destination cue ids. It starts with s1 alone, and the paste adds s2
    // and s3, so the same map can serve the next paste.
    std::map<int, int> counterparts{{s1, old}};
    CuelistModel destination(temp);
    ASSERT_TRUE(destination.pasteCuelist(CuelistModel(source), &counterparts));

    auto cues = destination.getCues();
    ASSERT_EQ(cues.size(), 3u);
    EXPECT_EQ(cues[0].id, old);
    EXPECT_EQ(cues[0].getName(), "Open 'up'");
    EXPECT_EQ(cues[0].getNumberAsText(), "1");
    EXPECT_EQ(cues[0].getLook().id, lookA);
    EXPECT_EQ(triggersOf(cues[0]), (std::vector<juce::String>{"1:65:8", "3:song.wav"}));
    EXPECT_TRUE(isNull(old, "GoboIn"));
    EXPECT_EQ(cues[0].getCategoryTimings(), CueModel(s1).getCategoryTimings());
    EXPECT_GT(cues[1].id, old); // above every row there was
    EXPECT_GT(cues[2].id, old);
    EXPECT_EQ(counterparts, (std::map<int, int>{{s1, old}, {s2, cues[1].id}, {s3, cues[2].id}}));

    // The source's cue 1.250 deleted and the paste made again: the others keep their ids.
    const int forS3 = cues[2].id;
    // Leaves the map with an entry for a source cue that no longer exists. The destination cue
    // made for it has to go, while s1 and s3 still find theirs.
    CueModel(s2).deleteCue();
    ASSERT_TRUE(destination.pasteCuelist(CuelistModel(source), &counterparts));
    cues = destination.getCues();
    ASSERT_EQ(cues.size(), 2u);
    EXPECT_EQ(cues[0].id, old);
    EXPECT_EQ(cues[1].id, forS3);
    EXPECT_EQ(cues[1].getName(), "End");
    EXPECT_EQ(count("SELECT count(*) FROM Cues WHERE Name='Middle'"), 0);
}

TEST_F(CuePasteTest, PastingAnEmptyCuelistEmptiesTheDestination)
{
    // Has neither cues nor audio events, so the paste consists of the name and the clearing of the
    // old content.
    const int empty = insert("INSERT INTO Cuelists(Name) VALUES('Nothing')");
    CuelistModel destination(temp);
    ASSERT_TRUE(destination.pasteCuelist(CuelistModel(empty)));
    EXPECT_TRUE(destination.getCues().empty());
    EXPECT_TRUE(destination.getAudioEvents().empty());
    EXPECT_EQ(destination.getName(), "Nothing");
    EXPECT_EQ(count("SELECT count(*) FROM Triggers"), 3); // the source's only
}

TEST_F(CuePasteTest, TimesPassThroughAFloatAndSixDecimals)
{
    struct Case
    {
        double stored;
        double copied;
    };
    // Worked through: 1234.5678 becomes 1234.5677490... as a float and then 1234.567749 at six
    // decimals, while 0.1234567 rounds to 0.123457. The float nearest 0.1 is about 0.1000000015,
    // which six decimals bring back to 0.1.
    const Case cases[] = {{1.25, 1.25}, {0.1234567, 0.123457}, {1234.5678, 1234.567749}, {0.1, 0.1}};
    for (const auto& c : cases)
    {
        db->execQuery("UPDATE Cues SET PosHold=? WHERE CueID=?", {c.stored, s3});
        // Cue s3 is given a new value each round, and a fresh cue receives it, so no earlier copy
        // can hide a failure.
        CueModel copy;
        ASSERT_TRUE(copy.createCue(temp, lookA));
        ASSERT_TRUE(copy.pasteCue(s3));
        EXPECT_DOUBLE_EQ(db->execQuery("SELECT PosHold FROM Cues WHERE CueID=?", {copy.id}).getFloatField(0),
                         c.copied)
            << c.stored;
    }
}

// A copy that fails part-way leaves nothing half-written: the destination keeps all
// it had, the source is untouched and no transaction stays open.
struct FailureCase
{
    // The timing and operation as they appear in CREATE TRIGGER. The test names below cut off the
    // first seven characters, so the text has to begin with "BEFORE ".
    const char* when;
    const char* table;

    // Found by gtest when it prints the parameter; without it a failure would show the struct's
    // raw bytes.
    friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.when << " " << c.table; }
};

// Adds the parameter to the same fixture, so the failure cases start from the same rows as the
// successful pastes.
class CuePasteFailureTest : public CuePasteTest, public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(CuePasteFailureTest, FailedPasteChangesNothing)
{
    // Taken before the fault is installed; equality afterwards covers the cuelist row, cues,
    // triggers and audio events, ids included.
    const juce::String destinationBefore = contents(temp);
    const juce::String sourceBefore = contents(source);
    failOn(GetParam().when, GetParam().table);

    CuelistModel destination(temp);
    EXPECT_FALSE(destination.pasteCuelist(CuelistModel(source)));
    EXPECT_GE(prompts.count(), 1u);
    // A depth of 0 means the failed paste ended its transaction; otherwise later writes would join
    // it and could be lost together.
    EXPECT_EQ(db->getTransactionDepth(), 0);
    EXPECT_EQ(contents(temp), destinationBefore);
    EXPECT_EQ(contents(source), sourceBefore);

    // With the fault gone the same paste goes through.
    db->execQuery("DROP TRIGGER fail_paste");
    // The same destination object is used again, so the failure must not have left it unusable
    // either.
    EXPECT_TRUE(destination.pasteCuelist(CuelistModel(source)));
    EXPECT_EQ(destination.getCues().size(), 3u);
}

// Covers inserts into three tables, the update of the cuelist row and the removal of old audio
// events. The name generator drops "BEFORE ", so the first case is called INSERTTriggers; the
// names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    CuePasteFailures, CuePasteFailureTest,
    ::testing::Values(FailureCase{"BEFORE INSERT", "Triggers"}, FailureCase{"BEFORE INSERT", "AudioEvents"},
                      FailureCase{"BEFORE INSERT", "Cues"}, FailureCase{"BEFORE UPDATE", "Cuelists"},
                      FailureCase{"BEFORE DELETE", "AudioEvents"}),
    [](const auto& info) { return std::string(info.param.when).substr(7) + info.param.table; });

TEST_F(CuePasteTest, FailedCuePasteLeavesTheFreshCueAsCreated)
{
    CueModel copy;
    ASSERT_TRUE(copy.createCue(temp, lookB));
    const juce::String before = rows("SELECT * FROM Cues WHERE CueID=?", {copy.id});
    // Installed after createCue, so only the paste meets the fault. Cue s1 has triggers to copy;
    // s3 has none and would not set it off.
    failOn("BEFORE INSERT", "Triggers");

    EXPECT_FALSE(copy.pasteCue(s1));
    EXPECT_EQ(rows("SELECT * FROM Cues WHERE CueID=?", {copy.id}), before);
    // The number and the look's name are what createCue wrote. Finding them here shows that cue
    // data written before the trigger failed was undone as well.
    EXPECT_EQ(copy.getNumberAsText(), "9999999");
    EXPECT_EQ(copy.getName(), "B");
    EXPECT_TRUE(copy.getTriggers().empty());
    EXPECT_EQ(db->getTransactionDepth(), 0);
}

TEST_F(CuePasteTest, PastingACuelistOntoItselfIsRefused)
{
    const juce::String before = contents(source);
    CuelistModel list(source);
    // The two models are separate objects with the same id, so the refusal has to go by id and not
    // by object. No report may go out for it.
    EXPECT_FALSE(list.pasteCuelist(CuelistModel(source)));
    EXPECT_EQ(contents(source), before);
    EXPECT_TRUE(observer.changes.empty());
}
} // namespace
