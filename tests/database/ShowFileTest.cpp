#include "DbTestSupport.h"

#include "database/CueModel.h"
#include "database/CuelistModel.h"
#include "database/LookModel.h"
#include "database/PatchedFixtureModel.h"
#include "database/ShowFile.h"
#include "database/ShowFileProbe.h"
#include "database/TempRows.h"
#include "database/ThingModel.h"
#include "support/UnwritablePath.h"

#include <csignal>
#include <sstream>

#include <sys/wait.h>
#include <unistd.h>

namespace
{
class ShowFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = uniqueTempFolder("ombra-showfile-test");
        ASSERT_TRUE(folder.createDirectory());
        show = folder.getChildFile("Show.omb");
        library = folder.getChildFile("Fixtures.omb");
        CppSQLite3DB lib;
        lib.open(library.getFullPathName().toRawUTF8());
        lib.execDML("CREATE TABLE FdManufacturers (ManufacturerID integer PRIMARY KEY, Name text);"
                    "INSERT INTO FdManufacturers VALUES (1, 'Maker');");
        lib.close();
        db = TalvoDatabase::getInstance();
    }
    void TearDown() override
    {
        TalvoDatabase::deleteInstance();
        folder.deleteRecursively();
    }

    void makeShow(const juce::StringArray& extraSql = {})
    {
        ASSERT_TRUE(ShowSchema::createNewShow(show));
        for (const auto& sql : extraSql)
            db->execDML(sql);
        ShowFile::closeShow();
    }

    juce::File folder, show, library;
    TalvoDatabase* db = nullptr;
    ScriptedPrompts prompts;
};
} // namespace

TEST_F(ShowFileTest, OpensAShowAttachesTheLibraryAndReadsTheVersion)
{
    makeShow();
    const auto result = ShowFile::openShow(show, library);
    EXPECT_EQ(result.status, ShowFile::OpenResult::Status::opened);
    EXPECT_EQ(result.schemaVersion, 11);
    EXPECT_TRUE(db->isOpen);
    EXPECT_EQ(db->execQuery("PRAGMA foreign_keys").getIntField(0), 1);
    EXPECT_STREQ(db->execQuery("SELECT Name FROM FdManufacturers").getStringField(0), "Maker");
    EXPECT_STREQ(db->execQuery("SELECT Name FROM Fixtures.FdManufacturers").getStringField(0), "Maker");
    EXPECT_EQ(prompts.count(), 0u);

    ShowFile::closeShow();
    EXPECT_FALSE(db->isOpen);
    EXPECT_FALSE(db->db.isConnected());
}

TEST_F(ShowFileTest, DeletesLeftoverTemporaryLooksAndCuelists)
{
    makeShow(
        {"INSERT INTO Looks (LookID, Name, IsTemp) VALUES (1, 'kept', 0), (2, 'TEMP FOR EDITING', 1), "
         "(3, 'TEMP FOR EDITING', 1)",
         "INSERT INTO Groups (GroupID) VALUES (1)",
         "INSERT INTO GroupDevices (GroupID, DeviceNumber) VALUES (1, 4)",
         "INSERT INTO Tweaks (TweakID, LookID, GroupID) VALUES (1, 2, 1)",
         "INSERT INTO AttributeValues (TweakID, Channel, Value) VALUES (1, 0, 9)",
         "INSERT INTO Cuelists (CuelistID, Name, IsTemp) VALUES (1, 'kept', 0), (2, 'TEMP FOR EDITING', 1)",
         // The temporary cuelist's cue plays a temporary look: both must go.
         "INSERT INTO Cues (CueID, CuelistID, LookID) VALUES (1, 1, 1), (2, 2, 3)",
         "INSERT INTO Triggers (CueID, Source) VALUES (2, 1)",
         "INSERT INTO AudioEvents (AudioEventID, CuelistID, Path) VALUES (1, 2, 'x.wav')"});
    prompts.clear();
    ASSERT_EQ(ShowFile::openShow(show, library).status, ShowFile::OpenResult::Status::opened);
    auto count = [this](const char* sql) { return db->execQuery(sql).getIntField(0); };
    EXPECT_EQ(count("SELECT count(*) FROM Looks"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM Tweaks"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM AttributeValues"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM Groups"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM Cuelists"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM Cues"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM Triggers"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM AudioEvents"), 0);
    EXPECT_EQ(prompts.count(), 0u);
}

TEST_F(ShowFileTest, RefusesWhatIsNotAShow)
{
    const struct
    {
        const char* label;
        std::function<void(const juce::File&)> make;
        size_t boxes;
        const char* title;
    } cases[] = {
        {"empty file", [](const juce::File& f) { f.create(); }, 0, ""},
        {"other database",
         [](const juce::File& f)
         {
             CppSQLite3DB other;
             other.open(f.getFullPathName().toRawUTF8());
             other.execDML("CREATE TABLE Something (x integer);");
         },
         0, ""},
        {"not SQLite",
         [](const juce::File& f) { f.replaceWithText(juce::String::repeatedString("garbage ", 200)); }, 1,
         "SQLITE_NOTADB"},
        {"missing Looks table",
         [](const juce::File& f)
         {
             CppSQLite3DB other;
             other.open(f.getFullPathName().toRawUTF8());
             other.execDML("CREATE TABLE PatchedFixtures (PatchedFixtureID integer);");
         },
         1, "SQLITE_ERROR"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        prompts.clear();
        show.deleteFile();
        c.make(show);
        const auto result = ShowFile::openShow(show, library);
        EXPECT_EQ(result.status, ShowFile::OpenResult::Status::notAShow);
        EXPECT_FALSE(db->isOpen);
        EXPECT_EQ(prompts.count(), c.boxes);
        if (c.boxes == 1 && prompts.count() == 1)
        {
            const juce::String title = prompts.requests()[0].title;
            // SQLite's code 26 has no name of its own.
            EXPECT_TRUE(title == c.title ||
                        (juce::String(c.title) == "SQLITE_NOTADB" && title == "UNKNOWN_ERROR"))
                << title;
        }
        ShowFile::closeShow();
    }
}

TEST_F(ShowFileTest, ReportsTheVersionItFinds)
{
    const struct
    {
        const char* sql;
        int version;
    } cases[] = {{"UPDATE Things SET Value='8' WHERE Name='SchemaVersion'", 8},
                 {"UPDATE Things SET Value='12' WHERE Name='SchemaVersion'", 12},
                 {"DELETE FROM Things WHERE Name='SchemaVersion'", -1}};
    for (const auto& c : cases)
    {
        show.deleteFile();
        makeShow({c.sql});
        const auto result = ShowFile::openShow(show, library);
        EXPECT_EQ(result.status, ShowFile::OpenResult::Status::opened) << c.sql;
        EXPECT_EQ(result.schemaVersion, c.version) << c.sql;
        ShowFile::closeShow();
    }
}

TEST_F(ShowFileTest, MissingLibraryTouchesNothing)
{
    makeShow();
    ASSERT_EQ(ShowFile::openShow(show, library).status, ShowFile::OpenResult::Status::opened);
    const auto result = ShowFile::openShow(folder.getChildFile("Other.omb"), folder.getChildFile("None.omb"));
    EXPECT_EQ(result.status, ShowFile::OpenResult::Status::libraryMissing);
    EXPECT_TRUE(db->isOpen); // the open show stays
    EXPECT_FALSE(folder.getChildFile("None.omb").exists());
    EXPECT_FALSE(folder.getChildFile("Other.omb").exists());
}

// A show file deleted while the show is open refuses every edit. The first refusal
// says so once, in words; the edits after it raise no box. Its work can still be
// copied out of the open connection. The next show opened that can be written
// raises nothing, and other errors are still shown.
TEST_F(ShowFileTest, AShowDeletedWhileOpenIsReportedOnceAndCanBeCopiedOut)
{
    makeShow({"INSERT INTO Things (Name, Value) VALUES ('Marker', 'kept');"});
    ASSERT_EQ(ShowFile::openShow(show, library).status, ShowFile::OpenResult::Status::opened);
    ASSERT_EQ(prompts.count(), 0u);
    ASSERT_TRUE(show.deleteFile());

    for (int i = 0; i < 3; ++i)
        ThingModel().setStringThing("Edit", juce::String(i));
    EXPECT_FALSE(db->lastStatementSucceeded());
    ASSERT_EQ(prompts.count(), 1u);
    EXPECT_EQ(prompts.requests()[0].title, "Show can't be saved");
    EXPECT_EQ(
        prompts.requests()[0].text,
        "Changes to this show can't be saved: the show file was deleted or moved while it was open. Use "
        "\"Save show as...\" in the File menu to keep the show in a new file.");

    const auto rescued = folder.getChildFile("Rescued.omb");
    EXPECT_FALSE(ShowFileProbe::copyShow(show, rescued).ok); // the path leads nowhere
    EXPECT_TRUE(ShowFileProbe::copyShow(show, rescued, db->db).ok);
    EXPECT_EQ(prompts.count(), 1u);

    ASSERT_EQ(ShowFile::openShow(rescued, library).status, ShowFile::OpenResult::Status::opened);
    EXPECT_EQ(ThingModel().getStringThing("Marker", {}), "kept");
    ThingModel().setStringThing("Edit", "saved");
    EXPECT_EQ(ThingModel().getStringThing("Edit", {}), "saved");
    EXPECT_EQ(prompts.count(), 1u);
    db->execQuery("SELEC 1");
    ASSERT_EQ(prompts.count(), 2u);
    EXPECT_EQ(prompts.requests()[1].title, "SQLITE_ERROR");
}

// The notice is once per cause: a show whose folder was locked and that was then
// deleted is told about twice, and each cause's later refusals stay silent.
TEST_F(ShowFileTest, EachCauseOfAShowThatCantBeWrittenIsToldOnce)
{
    makeShow();
    ASSERT_EQ(ShowFile::openShow(show, library).status, ShowFile::OpenResult::Status::opened);
    auto edit = [](int times)
    {
        for (int i = 0; i < times; ++i)
            ThingModel().setStringThing("Edit", juce::String(i));
    };
    {
        const UnwritablePath locked(folder);
        if (!locked.works())
            GTEST_SKIP() << "this file system lets a locked folder be written";
        edit(3);
        EXPECT_FALSE(db->lastStatementSucceeded());
    }
    ASSERT_EQ(prompts.count(), 1u);
    EXPECT_TRUE(prompts.requests()[0].text.contains("the folder that holds the show file is read-only"));

    ASSERT_TRUE(show.deleteFile());
    edit(3);
    EXPECT_FALSE(db->lastStatementSucceeded());
    ASSERT_EQ(prompts.count(), 2u);
    EXPECT_EQ(prompts.requests()[1].title, "Show can't be saved");
    EXPECT_TRUE(prompts.requests()[1].text.contains("the show file was deleted or moved while it was open"));
}

// A show file that can't be written, or that lies in a folder that can't be written
// (SQLite writes its journal beside the file), opens and refuses every edit: one box
// says why, in words; the edits after it raise none.
TEST_F(ShowFileTest, AShowThatCantBeWrittenSaysOnceWhy)
{
    for (const auto& c : unwritableShows)
    {
        SCOPED_TRACE(c.what);
        prompts.clear();
        show = folder.getChildFile(juce::String(c.what) + ".omb");
        makeShow({"INSERT INTO Things (Name, Value) VALUES ('Marker', 'kept');"});
        {
            const UnwritablePath locked(c.folderLocked ? folder : show);
            if (!locked.works())
                GTEST_SKIP() << "this file system lets " << c.what << " be written";
            ASSERT_EQ(ShowFile::openShow(show, library).status, ShowFile::OpenResult::Status::opened);
            EXPECT_EQ(ThingModel().getStringThing("Marker", {}), "kept");
            for (int i = 0; i < 3; ++i)
                ThingModel().setStringThing("Edit", juce::String(i));
            EXPECT_FALSE(db->lastStatementSucceeded());
            ASSERT_EQ(prompts.count(), 1u);
            EXPECT_EQ(prompts.requests()[0].title, "Show can't be saved");
            EXPECT_EQ(prompts.requests()[0].text,
                      "Changes to this show can't be saved: " + juce::String(c.why) +
                          ". Use \"Save show as...\" in the File menu to keep the "
                          "show in a new file.");
            ShowFile::closeShow();
        }
    }
}

namespace
{
// Field 22 of a process's stat line (its start time in clock ticks), read by hand:
// the fields after the last ')' of the command name begin with field 3.
juce::String startTimeFromProc(pid_t pid)
{
    const auto line = juce::File("/proc/" + juce::String(pid) + "/stat").loadFileAsString().toStdString();
    std::istringstream fields(line.substr(line.rfind(')') + 1));
    std::string field;
    for (int n = 3; n <= 22 && fields >> field; ++n)
        ;
    return juce::String(field);
}

// Another running process, ended with the test.
struct SleepingProcess
{
    SleepingProcess()
    {
        pid = fork();
        if (pid == 0)
        {
            execlp("sleep", "sleep", "60", (char*)nullptr);
            _exit(127);
        }
    }
    ~SleepingProcess()
    {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    pid_t pid = -1;
};
} // namespace

// An editing copy left in the show belongs to a running program only when the noted
// process is alive and started when the note says: a later process that got the same
// id (here a live one noted with another start time) owns nothing.
TEST_F(ShowFileTest, AnEditingCopyIsKeptOnlyForTheProcessThatStartedWhenItsNoteSays)
{
    SleepingProcess other;
    ASSERT_GT(other.pid, 0);
    const auto computer = TempRows::ownToken().upToFirstOccurrenceOf(" ", false, false);
    const auto pid = juce::String(other.pid);
    const auto started = startTimeFromProc(other.pid);
    ASSERT_TRUE(started.containsOnly("0123456789") && started.isNotEmpty()) << started;

    const struct
    {
        const char* what;
        juce::String owner;
        bool kept;
    } cases[] = {
        {"the live process as noted", computer + " " + pid + " " + started, true},
        {"the same id, started at boot", computer + " " + pid + " 0", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        show.deleteFile();
        makeShow(
            {"INSERT INTO Looks (LookID, Name, IsTemp) VALUES (7, 'TEMP FOR EDITING', 1)",
             "INSERT INTO Things (Name, Identifier, Value) VALUES ('TempLookOwner', 7, '" + c.owner + "')"});
        ASSERT_EQ(ShowFile::openShow(show, library).status, ShowFile::OpenResult::Status::opened);
        EXPECT_EQ(db->execQuery("SELECT count(*) FROM Looks WHERE LookID=7").getIntField(0), c.kept ? 1 : 0);
        EXPECT_EQ(TempRows::ownerIsRunning(c.owner, false), c.kept);
        ShowFile::closeShow();
    }
}

// A program on another computer can't be looked at. Its editing copies in a show on
// this computer's own disk are leftovers (the show came on a stick or as a copy, and
// no other computer has it open): the open deletes them with their notes. Only a show
// that other computers may reach keeps them.
TEST_F(ShowFileTest, AnotherComputersEditingCopiesAreLeftoversWhereNoOtherComputerReachesTheShow)
{
    const auto elsewhere =
        TempRows::ownToken().upToFirstOccurrenceOf(" ", false, false) + "-stage 4242 98765";
    makeShow({"INSERT INTO Looks (LookID, Name, IsTemp) VALUES (7, 'TEMP FOR EDITING', 1)",
              "INSERT INTO Cuelists (CuelistID, Name, IsTemp) VALUES (3, 'TEMP FOR EDITING', 1)",
              "INSERT INTO Things (Name, Identifier, Value) VALUES ('TempLookOwner', 7, '" + elsewhere +
                  "'), ('TempCuelistOwner', 3, '" + elsewhere + "')"});
    ASSERT_FALSE(ShowFileProbe::reachableFromOtherComputers(show)) << "the test folder is on a disk";
    prompts.clear();
    ASSERT_EQ(ShowFile::openShow(show, library).status, ShowFile::OpenResult::Status::opened);
    auto count = [this](const char* sql) { return db->execQuery(sql).getIntField(0); };
    EXPECT_EQ(count("SELECT count(*) FROM Looks WHERE IsTemp=1"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM Cuelists WHERE IsTemp=1"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM Things WHERE Name LIKE 'Temp%Owner'"), 0);
    EXPECT_EQ(prompts.count(), 0u);
    ShowFile::closeShow();

    EXPECT_TRUE(TempRows::ownerIsRunning(elsewhere, true));
    EXPECT_FALSE(TempRows::ownerIsRunning(elsewhere, false));
    // Where the file system is not known to be this computer's own, other computers
    // may reach it.
    EXPECT_TRUE(ShowFileProbe::reachableFromOtherComputers(juce::File("/proc/self/status")));
    EXPECT_TRUE(ShowFileProbe::reachableFromOtherComputers(folder.getChildFile("missing/Show.omb")));
}

// A show as large as an operator meets (1,000 devices over two universes, a cuelist of
// 2,000 cues), written through the program's own models, passes every check of the
// next open and is read back whole, in its playback order.
TEST_F(ShowFileTest, TheLargestShowAsWrittenIsOpenedWhole)
{
    makeShow();
    ASSERT_EQ(ShowFile::openShow(show, library).status, ShowFile::OpenResult::Status::opened);
    constexpr int devices = 1000, cues = 2000;
    db->startTransaction();
    for (int d = 1; d <= devices; ++d)
    {
        PatchedFixtureModel fixture;
        fixture.createPatchedFixture(-1, (d - 1) / 512, (d - 1) % 512, d, "Dim" + juce::String(d));
        ASSERT_GT(fixture.id, 0) << d;
    }
    CuelistModel cuelist;
    ASSERT_TRUE(cuelist.createCuelist("Big", "", -1));
    LookModel look;
    ASSERT_TRUE(look.createLook("Scene", "", false, -1));
    std::vector<int> ids;
    for (int c = 0; c < cues; ++c)
    {
        CueModel cue;
        ASSERT_TRUE(cue.createCue(cuelist.id, look.id)) << c;
        ASSERT_TRUE(cuelist.moveCue(cue.id, cues)) << c;
        ids.push_back(cue.id);
    }
    ASSERT_TRUE(db->endTransaction());
    ShowFile::closeShow();

    const auto probe = ShowFileProbe::probe(show);
    EXPECT_EQ(probe.kind, ShowFileProbe::Probe::Kind::show);
    EXPECT_EQ(probe.schemaVersion, ShowFileProbe::currentSchemaVersion);
    EXPECT_EQ(probe.errorCode, 0) << probe.errorMessage;
    EXPECT_FALSE(probe.interruptedWrite);
    ASSERT_EQ(ShowFile::openShow(show, library).status, ShowFile::OpenResult::Status::opened);
    const auto fixtures = db->getPatchedFixtures("DeviceNumber");
    ASSERT_EQ(fixtures.size(), (size_t)devices);
    EXPECT_EQ(fixtures.back().getCustomName(), "Dim1000");
    EXPECT_EQ(fixtures.back().getIntField("DmxUniverse") * 512 + fixtures.back().getIntField("DmxChannel"),
              999);
    const auto read = CuelistModel(cuelist.id).getCues();
    ASSERT_EQ(read.size(), (size_t)cues);
    for (size_t i = 0; i < read.size(); ++i)
        if (read[i].id != ids[i])
        {
            ADD_FAILURE() << "cue " << i << " out of its place";
            break;
        }
    EXPECT_EQ(prompts.count(), 0u);
}

// SQLite's own file layer opens no file whose path is longer than 512 bytes; the
// program takes paths of up to 4,096. A show and its fixture library in twelve nested
// folders of 120 "é" (2,9xx bytes): the probe reads the show, the open attaches the
// library, and the show is written through its journal, in one transaction with the
// library, and through its WAL log, each of them beside the show itself. Both files
// read back what was written, and the open show is named by its own path.
TEST_F(ShowFileTest, AShowAndItsLibraryInPathsLongerThanSqlitesOwnOpenAndAreWritten)
{
    makeShow();
    auto deep = folder;
    for (int i = 0; i < 12; ++i)
    {
        deep = deep.getChildFile(juce::String::repeatedString(juce::String::charToString(0xe9), 120));
        ASSERT_TRUE(deep.createDirectory());
    }
    const auto longShow = deep.getChildFile("Show.omb"), longLibrary = deep.getChildFile("Fixtures.omb");
    ASSERT_GT(longShow.getFullPathName().getNumBytesAsUTF8(), 2900u);
    ASSERT_TRUE(show.copyFileTo(longShow));
    ASSERT_TRUE(library.copyFileTo(longLibrary));
    const auto beside = [&](const char* suffix) { return juce::File(longShow.getFullPathName() + suffix); };

    const auto probe = ShowFileProbe::probe(longShow);
    EXPECT_EQ(probe.kind, ShowFileProbe::Probe::Kind::show) << probe.errorMessage;
    EXPECT_EQ(probe.schemaVersion, 11);
    ASSERT_EQ(ShowFile::openShow(longShow, longLibrary).status, ShowFile::OpenResult::Status::opened);
    EXPECT_EQ(db->db.file(), longShow);
    EXPECT_STREQ(db->execQuery("SELECT Name FROM Fixtures.FdManufacturers").getStringField(0), "Maker");

    // A journal that stays after the commit shows where it was written.
    db->execQuery("PRAGMA journal_mode=PERSIST");
    db->execDML("INSERT INTO Looks (Name) VALUES ('journal')");
    EXPECT_TRUE(beside("-journal").existsAsFile());
    db->execDML("BEGIN");
    db->execDML("INSERT INTO Looks (Name) VALUES ('with the library')");
    db->execDML("INSERT INTO Fixtures.FdManufacturers VALUES (2, 'Deep')");
    db->execDML("COMMIT");
    db->execQuery("PRAGMA journal_mode=WAL");
    db->execDML("INSERT INTO Looks (Name) VALUES ('log')");
    EXPECT_TRUE(beside("-wal").existsAsFile());
    EXPECT_TRUE(beside("-shm").existsAsFile());
    ShowFile::closeShow();

    CppSQLite3DB reader;
    reader.open(longShow.getFullPathName().toRawUTF8());
    juce::StringArray looks;
    for (auto q = reader.execQuery("SELECT Name FROM Looks ORDER BY LookID"); !q.eof(); q.nextRow())
        looks.add(q.getStringField(0));
    EXPECT_EQ(looks, juce::StringArray({"journal", "with the library", "log"}));
    reader.open(longLibrary.getFullPathName().toRawUTF8());
    EXPECT_STREQ(
        reader.execQuery("SELECT Name FROM FdManufacturers WHERE ManufacturerID=2").getStringField(0),
        "Deep");
    EXPECT_EQ(prompts.count(), 0u);
}
