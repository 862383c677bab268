#include "DbTestSupport.h"

#include "database/DbModel.h"
#include "database/PatchedFixtureModel.h"
#include "database/ThingModel.h"
#include "support/LockingProcess.h"

#include <sqlite3.h>

#include <chrono>
#include <vector>

TEST(TalvoDatabaseClosed, EveryStatementShowsTheNotOpenBox)
{
    ScriptedPrompts prompts;
    auto* db = TalvoDatabase::getInstance();
    EXPECT_FALSE(db->isOpen);

    const auto q = db->execQuery("SELECT 1");
    EXPECT_TRUE(q.eof());
    EXPECT_EQ(q.numFields(), 0);
    EXPECT_EQ(q.getIntField(0), 0);
    EXPECT_FALSE(db->execDML("DELETE FROM Things"));
    EXPECT_EQ(db->lastInsertId(), 0);

    const auto boxes = prompts.requests();
    ASSERT_EQ(boxes.size(), 2u);
    for (const auto& box : boxes)
    {
        EXPECT_EQ(box.title, "CPPSQLITE_ERROR");
        EXPECT_EQ(box.text, "CPPSQLITE_ERROR[1000]: Database not open");
        EXPECT_EQ(box.icon, PromptRequest::Icon::none);
    }
    TalvoDatabase::deleteInstance();
}

TEST_F(ShowDbTest, SyntaxErrorShowsSqliteErrorBoxAndReadsAsNoRows)
{
    const auto q = db->execQuery("SELEC * FROM Cues");
    EXPECT_TRUE(q.eof());
    ASSERT_EQ(prompts.count(), 1u);
    const auto box = prompts.requests()[0];
    EXPECT_EQ(box.title, "SQLITE_ERROR");
    EXPECT_EQ(box.text, "SQLITE_ERROR[1]: " + juce::String(sqlite3_errmsg(db->db.getHandle())));
    EXPECT_TRUE(box.text.contains("syntax error"));

    prompts.clear();
    EXPECT_TRUE(db->execQuery("SELECT CueID FROM Cues").eof());
    EXPECT_TRUE(db->getIdList("SELECT CueID FROM Cues").empty());
    EXPECT_EQ(prompts.count(), 0u); // no rows is not an error
}

TEST_F(ShowDbTest, HostileTextIsStoredExactlyAndEveryTableSurvives)
{
    const juce::String hostile = "O'Brien\\Front'); DROP TABLE Cues;--";
    const int tablesBefore = count("SELECT count(*) FROM sqlite_master WHERE type='table'");

    PatchedFixtureModel fixture;
    fixture.createPatchedFixture(-1, 0, 0, 1, hostile);
    ASSERT_GT(fixture.id, 0);
    EXPECT_EQ(fixture.getStringField("CustomName"), hostile);

    fixture.setStringField("CustomName", hostile + "2", dbChangeComplete);
    EXPECT_EQ(fixture.getStringField("CustomName"), hostile + "2");

    ThingModel things;
    things.saveThings(hostile, {hostile, "x"});
    EXPECT_EQ(things.getThings(hostile).size(), 2u);
    things.saveThingWithId(hostile, 3, hostile);
    EXPECT_EQ(things.getThingWithId(hostile, 3), hostile);
    things.setStringThing("Plain", hostile);
    EXPECT_EQ(things.getStringThing("Plain", ""), hostile);

    EXPECT_EQ(count("SELECT count(*) FROM sqlite_master WHERE type='table'"), tablesBefore);
    EXPECT_EQ(count("SELECT count(*) FROM Cues"), 0);
    EXPECT_EQ(prompts.count(), 0u);
}

// --- notification -------------------------------------------------------------

TEST_F(ShowDbTest, OneNotificationPerTransactionAfterCommitNamingTheLastChange)
{
    PatchedFixtureModel a, b;
    a.createPatchedFixture(-1, 0, 0, 1, "a");
    b.createPatchedFixture(-1, 0, 1, 2, "b");

    // A second connection sees the data only once it is committed.
    CppSQLite3DB reader;
    reader.open(showFile.getFullPathName().toRawUTF8());
    RecordingObserver observer;
    juce::String seenName;
    observer.onChange = [&]
    {
        seenName = reader.execQuery("SELECT CustomName FROM PatchedFixtures WHERE PatchedFixtureID=?", {b.id})
                       .getStringField(0);
    };
    db->addObs(&observer);

    db->startTransaction();
    a.setStringField("CustomName", "a2", dbChangeComplete);
    db->startTransaction();
    b.setStringField("CustomName", "b2", dbChangeComplete);
    EXPECT_TRUE(db->endTransaction()); // inner level: nothing yet
    EXPECT_TRUE(observer.changes.empty());
    EXPECT_TRUE(db->db.inTransaction());
    EXPECT_TRUE(db->endTransaction());

    EXPECT_FALSE(db->db.inTransaction());
    EXPECT_EQ(observer.changes, (std::vector<RecordedChange>{{"PatchedFixtures", b.id, dbChangeComplete}}));
    EXPECT_EQ(seenName, "b2");
    EXPECT_FALSE(db->isChangePending());
    db->deleteObs(&observer);
}

TEST_F(ShowDbTest, HoldsCollapseAndDeliverOnceWhenTheLastIsReleased)
{
    RecordingObserver observer;
    db->addObs(&observer);
    DbModel row(5, "Cues", "CueID");

    db->holdNotifications();
    db->holdNotifications();
    row.setIntField("NumberMajor", 1, dbChangeComplete);
    db->releaseNotifications(); // 2 -> 1: nothing
    EXPECT_TRUE(observer.changes.empty());
    db->releaseNotifications();
    EXPECT_EQ(observer.changes.size(), 1u);

    // A hold taken around a transaction keeps the change until it is released.
    observer.changes.clear();
    db->holdNotifications();
    db->startTransaction();
    row.setIntField("NumberMajor", 2, dbChangeComplete);
    EXPECT_TRUE(db->endTransaction());
    EXPECT_TRUE(observer.changes.empty());
    db->releaseNotifications();
    EXPECT_EQ(observer.changes, (std::vector<RecordedChange>{{"Cues", 5, dbChangeComplete}}));

    // Silent writers inside a transaction deliver nothing; extra releases stay at 0.
    observer.changes.clear();
    db->startTransaction();
    ThingModel().setIntThing("Silent", 1);
    EXPECT_TRUE(db->endTransaction());
    db->releaseNotifications();
    EXPECT_EQ(db->getHoldCount(), 0);
    EXPECT_TRUE(observer.changes.empty());
    db->deleteObs(&observer);

    // Nobody listening and nothing held: nothing stays pending.
    row.setIntField("NumberMajor", 3, dbChangeComplete);
    EXPECT_FALSE(db->isChangePending());
}

// One edit may touch several tables (a new look and its contents): when the hold
// ends every observer hears of each table once, with its last row, the table
// changed last coming last; a finished change is never reported as interim.
TEST_F(ShowDbTest, HeldChangesReachObserversOncePerTable)
{
    RecordingObserver observer;
    db->addObs(&observer);
    const auto change = [&](const char* table, int id, DbChangeType type) { db->notifyObs(table, id, type); };

    db->startTransaction();
    change("Looks", 7, dbChangeComplete);
    change("Tweaks", 1, dbChangeInterim);
    change("Groups", 4, dbChangeComplete);
    change("Tweaks", 2, dbChangeComplete);
    change("Groups", 5, dbChangeInterim);
    change("Tweaks", 3, dbChangeInterim);
    EXPECT_TRUE(observer.changes.empty());
    EXPECT_TRUE(db->endTransaction());
    EXPECT_EQ(observer.changes, (std::vector<RecordedChange>{{"Looks", 7, dbChangeComplete},
                                                             {"Groups", 5, dbChangeComplete},
                                                             {"Tweaks", 3, dbChangeComplete}}));
    EXPECT_FALSE(db->isChangePending());

    // A change an observer makes while the held ones are delivered comes at once,
    // and the rest of the held ones still follow.
    observer.changes.clear();
    RecordingObserver writer;
    writer.onChange = [&]
    {
        if (writer.changes.size() == 1)
            change("Cues", 9, dbChangeComplete);
    };
    db->addObs(&writer);
    db->holdNotifications();
    change("Looks", 1, dbChangeComplete);
    change("Cuelists", 2, dbChangeComplete);
    db->releaseNotifications();
    EXPECT_EQ(writer.changes, (std::vector<RecordedChange>{{"Looks", 1, dbChangeComplete},
                                                           {"Cues", 9, dbChangeComplete},
                                                           {"Cuelists", 2, dbChangeComplete}}));
    db->deleteObs(&writer);
    db->deleteObs(&observer);
}

TEST_F(ShowDbTest, ObserverListChangesDuringDelivery)
{
    RecordingObserver first, second, third, late;
    DbModel row(1, "Looks", "LookID");

    // Added twice: called twice; after one removal, once.
    db->addObs(&first);
    db->addObs(&first);
    row.setIntField("Number", 1, dbChangeComplete);
    EXPECT_EQ(first.changes.size(), 2u);
    db->deleteObs(&first);
    first.changes.clear();
    row.setIntField("Number", 1, dbChangeComplete);
    EXPECT_EQ(first.changes.size(), 1u);
    db->deleteObs(&first);
    db->deleteObs(&first); // not in the list: nothing happens

    // One that removes itself does not make its neighbour be skipped; one removed
    // by another is not called afterwards; one added meanwhile is called.
    first.changes.clear();
    db->addObs(&first);
    db->addObs(&second);
    db->addObs(&third);
    first.onChange = [&] { db->deleteObs(&first); };
    second.onChange = [&]
    {
        db->deleteObs(&third);
        db->addObs(&late);
    };
    row.setIntField("Number", 2, dbChangeComplete);
    EXPECT_EQ(first.changes.size(), 1u);
    EXPECT_EQ(second.changes.size(), 1u);
    EXPECT_TRUE(third.changes.empty());
    EXPECT_EQ(late.changes.size(), 1u);

    second.onChange = nullptr;
    row.setIntField("Number", 3, dbChangeComplete);
    EXPECT_EQ(first.changes.size(), 1u);
    EXPECT_EQ(second.changes.size(), 2u);
    EXPECT_EQ(late.changes.size(), 2u);
    db->deleteObs(&second);
    db->deleteObs(&late);
    EXPECT_EQ(db->getNumObservers(), 0u);
}

// --- failures inside transactions -----------------------------------------------

TEST_F(ShowDbTest, FailedStatementRollsTheWholeTransactionBack)
{
    PatchedFixtureModel existing;
    existing.createPatchedFixture(-1, 0, 0, 1, "kept");
    ASSERT_GT(existing.id, 0);
    RecordingObserver observer;
    db->addObs(&observer);

    db->startTransaction();
    PatchedFixtureModel added;
    added.createPatchedFixture(-1, 0, 10, 2, "added");
    EXPECT_GT(added.id, existing.id);
    existing.setStringField("CustomName", "renamed", dbChangeComplete);
    db->startTransaction();
    PatchedFixtureModel clash;
    clash.createPatchedFixture(-1, 0, 20, 1, "same device number");
    EXPECT_EQ(clash.id, 0); // names no row, never the previous insert's
    EXPECT_FALSE(db->endTransaction());
    EXPECT_FALSE(db->endTransaction());

    EXPECT_FALSE(db->db.inTransaction());
    EXPECT_EQ(db->getTransactionDepth(), 0);
    EXPECT_EQ(count("SELECT count(*) FROM PatchedFixtures"), 1);
    EXPECT_EQ(existing.getStringField("CustomName"), "kept");
    // Observers still hear once, so that views re-read what is really there.
    EXPECT_EQ(observer.changes.size(), 1u);
    EXPECT_EQ(db->getHoldCount(), 0);

    ASSERT_EQ(prompts.count(), 1u);
    EXPECT_EQ(prompts.requests()[0].title, "SQLITE_CONSTRAINT");

    // The next transaction starts clean and commits.
    db->startTransaction();
    added.createPatchedFixture(-1, 0, 10, 2, "added");
    EXPECT_TRUE(db->endTransaction());
    EXPECT_EQ(count("SELECT count(*) FROM PatchedFixtures"), 2);
    db->deleteObs(&observer);
}

TEST_F(ShowDbTest, FailedInsertOutsideTransactionReportsNoId)
{
    PatchedFixtureModel first;
    first.createPatchedFixture(-1, 0, 0, 7, "first");
    ASSERT_GT(first.id, 0);
    PatchedFixtureModel second(12345);
    second.createPatchedFixture(-1, 0, 1, 7, "second");
    EXPECT_EQ(second.id, 0);
    EXPECT_EQ(db->lastInsertId(), 0);
    EXPECT_EQ(count("SELECT count(*) FROM PatchedFixtures"), 1);
}

TEST_F(ShowDbTest, TransactionWithoutConnectionShowsOneBoxAndFails)
{
    db->db.close();
    db->startTransaction();
    EXPECT_FALSE(db->endTransaction());
    EXPECT_EQ(db->getHoldCount(), 0);
    EXPECT_EQ(prompts.count(), 1u);

    // An end without a start does nothing.
    EXPECT_FALSE(db->endTransaction());
    EXPECT_EQ(db->getTransactionDepth(), 0);
    EXPECT_EQ(prompts.count(), 1u);
}

TEST_F(ShowDbTest, NothingLandsAfterSqliteRolledTheTransactionBackItself)
{
    db->startTransaction();
    PatchedFixtureModel first;
    first.createPatchedFixture(-1, 0, 0, 1, "first");
    ASSERT_GT(first.id, 0);

    // An interrupted write inside a transaction makes SQLite roll it all back.
    sqlite3_progress_handler(
        db->db.getHandle(), 1, [](void*) { return 1; }, nullptr);
    PatchedFixtureModel interrupted;
    interrupted.createPatchedFixture(-1, 0, 1, 2, "interrupted");
    sqlite3_progress_handler(db->db.getHandle(), 0, nullptr, nullptr);
    EXPECT_EQ(interrupted.id, 0);
    EXPECT_FALSE(db->db.inTransaction());

    // Later writes of the same transaction would otherwise be committed one by one.
    PatchedFixtureModel later;
    later.createPatchedFixture(-1, 0, 2, 3, "later");
    EXPECT_EQ(later.id, 0);
    EXPECT_FALSE(db->endTransaction());

    EXPECT_EQ(count("SELECT count(*) FROM PatchedFixtures"), 0);
    ASSERT_EQ(prompts.count(), 1u); // the interrupt; the skipped statements show nothing
    EXPECT_EQ(prompts.requests()[0].title, "SQLITE_INTERRUPT");

    // The next transaction works normally.
    db->startTransaction();
    later.createPatchedFixture(-1, 0, 2, 3, "later");
    EXPECT_TRUE(db->endTransaction());
    EXPECT_EQ(count("SELECT count(*) FROM PatchedFixtures"), 1);
}

TEST_F(ShowDbTest, ARowThatFailsToComeGivesNoRowsAndRollsTheTransactionBack)
{
    // Row 1 comes with the first step; computing row 2 overflows on the second.
    const char* failsOnRowTwo = "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM n WHERE x<3) "
                                "SELECT CASE WHEN x=2 THEN abs(-9223372036854775808) ELSE x END FROM n";
    PatchedFixtureModel kept;
    kept.createPatchedFixture(-1, 0, 0, 1, "kept");

    db->startTransaction();
    PatchedFixtureModel added;
    added.createPatchedFixture(-1, 0, 1, 2, "added");
    int rowsSeen = 0;
    const auto rows = db->readRows<int>(failsOnRowTwo, {},
                                        [&](const CppSQLite3Query& q)
                                        {
                                            ++rowsSeen;
                                            return q.getIntField(0);
                                        });
    EXPECT_TRUE(rows.empty());
    EXPECT_EQ(rowsSeen, 1);
    EXPECT_FALSE(db->lastStatementSucceeded());
    EXPECT_FALSE(db->endTransaction());
    EXPECT_EQ(count("SELECT count(*) FROM PatchedFixtures"), 1);

    // The list readers are the same walk.
    EXPECT_TRUE(db->getIdList(failsOnRowTwo).empty());

    const auto boxes = prompts.requests();
    ASSERT_EQ(boxes.size(), 2u);
    for (const auto& box : boxes)
    {
        EXPECT_EQ(box.title, "SQLITE_ERROR");
        EXPECT_EQ(box.text, "SQLITE_ERROR[1]: integer overflow");
    }
    // The connection carries on.
    EXPECT_EQ(db->getIdList("SELECT PatchedFixtureID FROM PatchedFixtures"), std::vector<int>{kept.id});
}

TEST_F(ShowDbTest, TextReadsOfRowsReplaceInvalidBytes)
{
    // Bytes no program of ours wrote: a lone continuation byte before a long run
    // (once enough to overflow a juce::String), an overlong NUL, a surrogate.
    const std::string hostile = "\x80" + std::string(3000, 'A') + "\xC0\x80|\xED\xA0\x80";
    const juce::String replacement = juce::String::charToString(0xFFFD);
    const juce::String expected = replacement + juce::String::repeatedString("A", 3000) + replacement +
                                  replacement + "|" + replacement + replacement + replacement;
    auto storeRaw = [&](const char* sql)
    {
        sqlite3_stmt* s = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db->db.getHandle(), sql, -1, &s, nullptr), SQLITE_OK);
        sqlite3_bind_text(s, 1, hostile.data(), (int)hostile.size(), SQLITE_STATIC);
        EXPECT_EQ(sqlite3_step(s), SQLITE_DONE);
        sqlite3_finalize(s);
    };
    storeRaw("UPDATE Things SET Value=? WHERE Name='SchemaVersion'");
    storeRaw("INSERT INTO Things (Name, Identifier, Value) VALUES ('Page', 4, ?)");
    storeRaw("INSERT INTO Groups (Name, IsLibraryGroup) VALUES (?, 1)");

    ThingModel things;
    EXPECT_EQ(things.getIntThing("SchemaVersion", -1), -1);
    EXPECT_EQ(things.getStringThing("SchemaVersion", ""), replacement + replacement + replacement);
    EXPECT_EQ(things.getThings("SchemaVersion"), std::vector<juce::String>{"13025|" + expected});
    EXPECT_EQ(things.getThingWithId("Page", 4), expected);
    const auto groups = db->getGroups();
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].getStringField("Name"), expected);
    EXPECT_EQ(prompts.count(), 0u);
}

// Another program holds the show's lock while the program writes from the message
// thread (a window's place, an edit): the write gives up after a short wait instead
// of SQLite's minute, and one box says that the show is in use, and by what. One
// operator action waits about a second in all, however many statements it runs and
// whether reads between them succeed, and shows one box; the next action, after a
// pause, may wait and tell again.
TEST_F(ShowDbTest, AnActionWhileAnotherProgramHoldsTheShowWaitsOnceAndSaysWhoOnce)
{
    OMBRA_REQUIRE_TOOL(juce::File("/usr/bin/sqlite3").existsAsFile(), "the sqlite3 program is not installed");
    const struct
    {
        const char* what;
        LockingProcess::Kind kind;
        bool readsSucceed;
    } cases[] = {
        {"a writer holds it: reads between the writes succeed", LockingProcess::Kind::immediate, true},
        {"a committer holds it: nothing can be read", LockingProcess::Kind::exclusive, false},
    };
    const auto endAction = [] { juce::Thread::sleep(BusyBudget::quietMs + 100); };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        endAction();
        LockingProcess other(showFile, c.kind);
        ASSERT_TRUE(other.locked);
        prompts.clear();

        // Five writes, a read after each: five seconds and up to five boxes when each
        // statement waited on its own and a read re-armed the box.
        const auto start = std::chrono::steady_clock::now();
        ThingModel things;
        for (int i = 0; i < 5; ++i)
        {
            things.setStringThing("WindowPlace", juce::String(i) + " 10 300 200");
            EXPECT_FALSE(db->lastStatementSucceeded());
            db->execQuery("SELECT count(*) FROM Things");
            EXPECT_EQ(db->lastStatementSucceeded(), c.readsSucceed);
        }
        const auto waited = std::chrono::steady_clock::now() - start;
        EXPECT_LT(waited, std::chrono::milliseconds(4000));

        auto boxes = prompts.requests();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, "Show in use");
        EXPECT_EQ(boxes[0].text, "The show file is in use by another program (sqlite3, process " +
                                     juce::String(other.pid) +
                                     "), so this change could not be saved. Try again once that program has "
                                     "let go of the show.");

        // The next action, after a pause: its own wait and its own box.
        endAction();
        things.setStringThing("WindowPlace", "0 0 300 200");
        EXPECT_FALSE(db->lastStatementSucceeded());
        EXPECT_EQ(prompts.count(), 2u);
    }
    endAction();
}

// A caller whose save met the lock asks, once the "Show in use" box is answered,
// whether its action was told, to say its own word on the console rather than in a
// second box. On a loaded machine it may ask long after the answer: in the message
// that showed the box, the action still counts as told; once the message loop has
// moved on and the pause has passed, it does not.
TEST_F(ShowDbTest, ACallerAskingLateInTheMessageOfItsBoxKnowsItsActionWasTold)
{
    OMBRA_REQUIRE_TOOL(juce::File("/usr/bin/sqlite3").existsAsFile(), "the sqlite3 program is not installed");
    juce::Thread::sleep(BusyBudget::quietMs + 100);
    {
        LockingProcess other(showFile, LockingProcess::Kind::immediate);
        ASSERT_TRUE(other.locked);
        prompts.clear();
        ThingModel().setStringThing("WindowPlace", "0 10 300 200");
        EXPECT_FALSE(db->lastStatementSucceeded());
        ASSERT_EQ(prompts.count(), 1u);
    }
    juce::Thread::sleep(BusyBudget::quietMs + 100); // the caller, slowed down
    EXPECT_TRUE(db->inUseToldInThisAction());
    pumpMessages(20);
    EXPECT_FALSE(db->inUseToldInThisAction());
}

// A transaction whose commit meets another program's lock (a reader holds the show, so
// the commit can't write) is rolled back whole, before its "Show in use" box: what runs
// while the box stands (here a transaction of its own) begins as any other, and a
// transaction after it lands once the other program has let go. No raw SQLite box
// ("cannot start a transaction within a transaction") follows.
TEST_F(ShowDbTest, ATransactionWhoseCommitMeetsAnotherProgramsLockLeavesNothingOpen)
{
    OMBRA_REQUIRE_TOOL(juce::File("/usr/bin/sqlite3").existsAsFile(), "the sqlite3 program is not installed");
    for (const auto kind :
         {LockingProcess::Kind::reader, LockingProcess::Kind::immediate, LockingProcess::Kind::exclusive})
    {
        SCOPED_TRACE((int)kind);
        juce::Thread::sleep(BusyBudget::quietMs + 100);
        prompts.clear();
        {
            LockingProcess other(showFile, kind);
            ASSERT_TRUE(other.locked);
            std::vector<juce::String> boxes;
            bool inTransactionUnderBox = true;
            const PromptsAnsweredBy whileTheBoxStands(
                [&](const PromptRequest& box)
                {
                    boxes.push_back(box.title + ": " + box.text);
                    if (boxes.size() == 1)
                    {
                        inTransactionUnderBox = db->db.inTransaction();
                        db->startTransaction();
                        db->execQuery("SELECT count(*) FROM Looks");
                        db->endTransaction();
                    }
                    return 0;
                });
            db->startTransaction();
            db->execQuery("INSERT INTO Things(Name,Value) VALUES('Lost', '1')");
            EXPECT_FALSE(db->endTransaction());
            EXPECT_FALSE(db->db.inTransaction());
            // A writer's lock fails the insert itself, whose box stands inside the
            // transaction (what runs under it joins it); a reader's fails the commit.
            if (kind == LockingProcess::Kind::reader)
                EXPECT_FALSE(inTransactionUnderBox);
            for (const auto& box : boxes)
                EXPECT_TRUE(box.startsWith("Show in use")) << box;
        }
        db->startTransaction();
        db->execQuery("INSERT INTO Things(Name,Value) VALUES('Kept', '1')");
        EXPECT_TRUE(db->endTransaction());
        for (const auto& box : prompts.requests())
            EXPECT_EQ(box.title, "Show in use") << box.text;
        EXPECT_EQ(db->execQuery("SELECT count(*) FROM Things WHERE Name='Lost'").getIntField(0), 0);
        db->execQuery("DELETE FROM Things WHERE Name='Kept'");
    }
}
