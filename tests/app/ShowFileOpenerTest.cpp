#include "app/ShowFileOpener.h"
#include "ShowFileTestSupport.h"
#include "app/RecentShows.h"
#include "app/ShowSession.h"
#include "base/AppPaths.h"
#include "base/PathAlias.h"
#include "base/TermMsg.h"
#include "base/Utf8Text.h"
#include "database/PatchedFixtureModel.h"
#include "database/ShowSchema.h"
#include "database/TalvoDatabase.h"
#include "engine/DmxEngine.h"
#include "fixtures/FixtureProxyFactory.h"
#include "fixtures/StarterFixtureLibrary.h"
#include "support/DamagedShow.h"
#include "support/FakeSessionOwner.h"
#include "support/FifoWatch.h"
#include "support/LockingProcess.h"
#include "support/LongPath.h"
#include "support/RecordLockHolder.h"
#include "support/RequiredTool.h"
#include "support/ScriptedPrompts.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
const char* minimalShowTables =
    "CREATE TABLE PatchedFixtures (PatchedFixtureID integer PRIMARY KEY AUTOINCREMENT UNIQUE);"
    "CREATE TABLE Things (ThingID integer PRIMARY KEY AUTOINCREMENT NOT NULL, Name "
    "varchar(50) NOT NULL, Identifier integer NOT NULL DEFAULT -1, Value varchar(500));";

// Runs one statement on a file with a plain connection, the value bound as raw text
// bytes: what another program could leave in a show.
void execWithRawText(const juce::File& file, const char* sql, const std::string& bytes)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.getFullPathName().toRawUTF8(), &db), SQLITE_OK);
    sqlite3_exec(db, "PRAGMA writable_schema=ON", nullptr, nullptr, nullptr);
    sqlite3_stmt* s = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, sql, -1, &s, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_bind_text(s, 1, bytes.data(), (int)bytes.size(), SQLITE_STATIC);
    EXPECT_EQ(sqlite3_step(s), SQLITE_DONE) << sqlite3_errmsg(db);
    sqlite3_finalize(s);
    sqlite3_close(db);
}

// A new show stamped with the given schema version.
void makeShowOfVersion(const juce::File& file, const char* version)
{
    execOn(file, ShowSchema::NewShowScript);
    execOn(file, juce::String("UPDATE Things SET Value='") + version + "' WHERE Name='SchemaVersion';");
}

class ShowFileOpenerTest : public ::testing::Test
{
protected:
    void SetUp() override { takePendingConsoleText(); }
    juce::File file(const char* name) const { return folder.getFile().getChildFile(name); }

    TempFolder folder;
};
} // namespace

TEST_F(ShowFileOpenerTest, RefusedFilesAreLeftExactlyAsTheyWere)
{
    // A byte that decodes to nothing followed by a few thousand more once made the
    // text read copy past its buffer and abort the program.
    const std::string hostile = "\x80" + std::string(4000, 'A') + "\xC0\x80" + std::string(100, 'B');
    const juce::String replacement = juce::String::charToString(0xFFFD);

    struct Case
    {
        const char* name;
        std::function<void(const juce::File&)> make;
        juce::StringArray boxTitles; // in order
        juce::String lastText;       // the last box's text contains this
        int answer;                  // to the upgrade question, if any
        juce::String firstText = {}; // the first box's text starts with this
    };
    const Case cases[] = {
        {"empty.omb",
         [](const juce::File& f) { f.create(); },
         {"Error"},
         "empty.omb is not a valid Ombra show file.",
         0},
        {"text.omb",
         [](const juce::File& f)
         { f.replaceWithText(juce::String::repeatedString("just some text\n", 100)); },
         {"Error"}, // the same one box as for an empty file, naming it
         "text.omb is not a valid Ombra show file.",
         0},
        {"other.omb",
         [](const juce::File& f) { execOn(f, "CREATE TABLE Cues (CueID integer);"); },
         {"Error"},
         "other.omb is not a valid Ombra show file.",
         0},
        {"noversion.omb",
         [](const juce::File& f) { execOn(f, minimalShowTables); },
         {"Invalid show file"},
         "There is a problem with this show file.",
         0},
        {"v5.omb",
         [](const juce::File& f) { makeShowOfVersion(f, "5"); },
         {"Upgrade show", "Cannot upgrade beta show"},
         "cannot be upgraded.",
         0},
        {"v8declined.omb",
         [](const juce::File& f) { makeShowOfVersion(f, "8"); },
         {"Upgrade show"},
         "This show was created with an old version of Ombra.",
         1},
        {"v12.omb",
         [](const juce::File& f) { makeShowOfVersion(f, "12"); },
         {"Incompatible show file"},
         "created with an newer version of Ombra",
         0},
        {"badutf8version.omb",
         [&](const juce::File& f)
         {
             makeShowOfVersion(f, "11");
             execWithRawText(f, "UPDATE Things SET Value=? WHERE Name='SchemaVersion'", hostile);
         },
         {"Upgrade show", "Cannot upgrade beta show"},
         "",
         0},
        {"tablesonly.omb",
         [](const juce::File& f)
         {
             execOn(f, juce::String(minimalShowTables) +
                           "INSERT INTO Things (Name,Value) VALUES ('SchemaVersion','11');");
         },
         {"SQLITE_ERROR", "Error"},
         "tablesonly.omb is not a valid Ombra show file.",
         0,
         "SQLITE_ERROR[1]: no such table: AttributeValues"},
        {"damaged.omb",
         [](const juce::File& f)
         {
             makeShowOfVersion(f, "11");
             ASSERT_TRUE(overwriteRootPages(f, {"Cuelists", "Looks"}));
         },
         {"SQLITE_CORRUPT", "Error"},
         "damaged.omb is not a valid Ombra show file.",
         0,
         "SQLITE_CORRUPT[11]: database disk image is malformed"},
        {"damagedv8.omb",
         [](const juce::File& f)
         {
             makeShowOfVersion(f, "8");
             ASSERT_TRUE(overwriteRootPages(f, {"Cues"}));
         },
         {"SQLITE_CORRUPT", "Error"},
         "damagedv8.omb is not a valid Ombra show file.",
         0,
         "SQLITE_CORRUPT[11]: database disk image is malformed"},
        {"v10missing.omb", // found on the upgraded copy, before the upgrade is asked about
         [](const juce::File& f)
         {
             makeShowOfVersion(f, "10");
             execOn(f, "ALTER TABLE ShowControls DROP COLUMN Momentary;"
                       "ALTER TABLE ShowControls DROP COLUMN Override; DROP TABLE EventMappings;");
         },
         {"SQLITE_ERROR", "Error"},
         "v10missing.omb is not a valid Ombra show file.",
         0,
         "SQLITE_ERROR[1]: no such table: EventMappings"},
        {"badutf8schema.omb",
         [&](const juce::File& f)
         {
             makeShowOfVersion(f, "11");
             execWithRawText(f, "INSERT INTO sqlite_master VALUES('table', ?1, ?1, 0, 'CREATE TABLE x(')",
                             hostile);
         },
         {"SQLITE_CORRUPT", "Error"},
         "",
         0,
         "SQLITE_CORRUPT[11]: malformed database schema (" + replacement + "AAAA"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto show = file(c.name);
        c.make(show);
        juce::MemoryBlock before;
        ASSERT_TRUE(show.loadFileAsData(before));

        ScriptedPrompts prompts;
        prompts.queueAnswer(c.answer);
        FakeShowHost host(folder.getFile());
        EXPECT_FALSE(ShowFileOpener::open(show, host));

        const auto boxes = prompts.requests();
        ASSERT_EQ((int)boxes.size(), c.boxTitles.size());
        for (int i = 0; i < c.boxTitles.size(); ++i)
            EXPECT_EQ(boxes[(size_t)i].title, c.boxTitles[i]);
        EXPECT_TRUE(boxes[0].text.startsWith(c.firstText)) << boxes[0].text.substring(0, 200);
        EXPECT_TRUE(boxes.back().text.contains(c.lastText)) << boxes.back().text.substring(0, 200);

        juce::MemoryBlock after;
        ASSERT_TRUE(show.loadFileAsData(after));
        EXPECT_TRUE(before == after);
        EXPECT_FALSE(juce::File(show.getFullPathName() + ".backup").exists());
        EXPECT_TRUE(host.opened.isEmpty());
        // Every refusal, and a declined upgrade, comes before the open show is closed.
        EXPECT_EQ(host.title, "previous");
        EXPECT_EQ(host.closes, 0);
        EXPECT_TRUE(host.settings["recentShows"].isEmpty());
    }
}

// A crafted show whose second patched fixture fails to be read (a virtual column
// computed as the row is read): the open goes through the program's own steps, the
// failed read shows its box and reads as no rows, and the program carries on.
TEST_F(ShowFileOpenerTest, APatchRowThatFailsToReadShowsABoxAndTheShowOpens)
{
    const auto support = folder.getFile().getChildFile("support");
    ASSERT_TRUE(support.createDirectory());
    ASSERT_TRUE(createStarterFixtureLibrary(support.getChildFile("Fixtures.omb")));
    const auto show = file("crafted.omb");
    {
        ScriptedPrompts quiet;
        ASSERT_TRUE(ShowSchema::createNewShow(show));
        for (int device = 1; device <= 3; ++device)
            PatchedFixtureModel().createPatchedFixture(-1, 0, device - 1, device, "Dimmer");
        ASSERT_EQ(quiet.count(), 0u);
        TalvoDatabase::deleteInstance();
    }
    execOn(show, "ALTER TABLE PatchedFixtures DROP COLUMN CustomName;"
                 "ALTER TABLE PatchedFixtures ADD COLUMN CustomName text GENERATED ALWAYS AS (CASE WHEN "
                 "DeviceNumber=2 THEN abs(-9223372036854775808) ELSE 'Dimmer' END) VIRTUAL;");

    juce::PropertySet settings;
    ProxyBuildingSessionOwner owner;
    ShowSession session(owner, settings, support);
    ScriptedPrompts prompts;
    EXPECT_TRUE(ShowFileOpener::open(show, session));

    const auto boxes = prompts.requests();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "SQLITE_ERROR");
    EXPECT_EQ(boxes[0].text, "SQLITE_ERROR[1]: integer overflow");
    EXPECT_TRUE(TalvoDatabase::getInstance()->isOpen);
    EXPECT_TRUE(FixtureProxyFactory::getInstance()->isReady());
    EXPECT_EQ(FixtureProxyFactory::getInstance()->getProxyRef(1), nullptr); // no half patch
    EXPECT_EQ(settings.getValue("lastShow"), show.getFullPathName());

    session.closeAllDocuments();
    FixtureProxyFactory::deleteInstance();
    DmxEngine::deleteInstance();
    TalvoDatabase::deleteInstance();
}

TEST_F(ShowFileOpenerTest, StepsBeforeClosingTheShowChangeNothing)
{
    const auto show = file("a.omb");
    makeShowOfVersion(show, "11");

    struct Case
    {
        const char* what;
        bool playing;
        bool libraryPresent;
        juce::File path;
        juce::StringArray titles;
    };
    const Case cases[] = {
        {"playing show kept", true, true, show, {"Close current OMBRA show?"}},
        {"missing library", false, false, show, {"Error"}},
        {"moved show, chooser cancelled", false, true, file("moved.omb"), {"Show file not found"}},
        {"a folder, chooser cancelled", false, true, folder.getFile(), {"Show file is a folder"}},
        {"no file, chooser cancelled", false, true, juce::File(), {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ScriptedPrompts prompts(1); // "No" to the closing question
        FakeShowHost host(folder.getFile());
        host.playing = c.playing;
        if (!c.libraryPresent)
            host.library.deleteFile();
        EXPECT_FALSE(ShowFileOpener::open(c.path, host));
        EXPECT_EQ(host.closes, 0);
        EXPECT_EQ(host.title, "previous");
        const auto boxes = prompts.requests();
        ASSERT_EQ((int)boxes.size(), c.titles.size());
        for (int i = 0; i < c.titles.size(); ++i)
            EXPECT_EQ(boxes[(size_t)i].title, c.titles[i]);
    }

    ScriptedPrompts prompts;
    FakeShowHost host(folder.getFile());
    host.settings["fileChooserDir"] = folder.getFile().getFullPathName();
    ShowFileOpener::open(file("moved.omb"), host);
    EXPECT_EQ(prompts.requests()[0].text,
              file("moved.omb").getFullPathName() +
                  "\n\nThe show file could not be found. Please locate the file in the next window...");
    EXPECT_EQ(host.chooserStarts, juce::StringArray(folder.getFile().getFullPathName()));

    prompts.clear();
    ShowFileOpener::open(folder.getFile(), host);
    EXPECT_EQ(prompts.requests()[0].text,
              folder.getFile().getFullPathName() +
                  "\n\nThis is a folder, not a show file. Please locate the file in the next window...");

    // A chooser folder deleted since, with its parent: the chooser starts above them.
    host.chooserStarts.clear();
    host.settings["fileChooserDir"] = file("gone/deeper").getFullPathName();
    ShowFileOpener::open({}, host);
    EXPECT_EQ(host.chooserStarts, juce::StringArray(folder.getFile().getFullPathName()));
}

// While a show plays, the file is looked at before its closing is asked: a file that
// would be refused is refused with the show still open and nothing asked; only a file
// that opens asks, and "No" keeps the show. A missing file (or a folder) is then looked
// for in the chooser; a show the system can't open by its path (longer than 4,095
// bytes) is there all the same, so its box says so and no chooser follows: it said
// "Show file not found".
TEST_F(ShowFileOpenerTest, AFileThatWouldBeRefusedNeverAsksToCloseThePlayingShow)
{
    struct Case
    {
        const char* what;
        std::function<juce::File()> make;
        juce::StringArray titles;
        bool chooser = false;   // the box is followed by the chooser
        juce::String text = {}; // the box's text holds this
    };
    std::unique_ptr<DeepFolderCopy> deep;
    const Case cases[] = {
        {"not a show",
         [&]
         {
             file("notes.omb").replaceWithText("not a show\n");
             return file("notes.omb");
         },
         {"Error"}},
        {"an empty file",
         [&]
         {
             file("empty.omb").create();
             return file("empty.omb");
         },
         {"Error"}},
        {"a folder, chooser cancelled", [&] { return folder.getFile(); }, {"Show file is a folder"}, true},
        {"missing, chooser cancelled", [&] { return file("gone.omb"); }, {"Show file not found"}, true},
        {"a valid show in a path of 4,6xx bytes",
         [&]
         {
             makeShowOfVersion(file("shallow.omb"), "11");
             deep =
                 std::make_unique<DeepFolderCopy>(file("shallow.omb"), folder.getFile(), 18, 127, "show.omb");
             return deep->file;
         },
         {"Show file path too long"},
         false,
         "This path is longer than the system opens a file by (4,095 bytes), so the show can't be opened."},
        {"a newer schema",
         [&]
         {
             makeShowOfVersion(file("v12.omb"), "12");
             return file("v12.omb");
         },
         {"Incompatible show file"}},
        {"no schema version",
         [&]
         {
             execOn(file("nover.omb"), minimalShowTables);
             return file("nover.omb");
         },
         {"Invalid show file"}},
        {"a valid show, No",
         [&]
         {
             makeShowOfVersion(file("v11.omb"), "11");
             return file("v11.omb");
         },
         {"Close current OMBRA show?"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto path = c.make();
        ScriptedPrompts prompts(1); // "No" to the closing question
        FakeShowHost host(folder.getFile());
        host.playing = true;
        EXPECT_FALSE(ShowFileOpener::open(path, host));
        EXPECT_EQ(host.closes, 0);
        EXPECT_EQ(host.title, "previous");
        EXPECT_TRUE(host.opened.isEmpty());
        const auto titles = prompts.titles();
        EXPECT_EQ(titles, c.titles);
        EXPECT_EQ(host.chooserStarts.size(), c.chooser ? 1 : 0);
        // What the box says first: a box cuts off what follows a line it can't wrap.
        if (c.text.isNotEmpty() && !prompts.requests().empty())
            EXPECT_TRUE(prompts.requests().front().text.startsWith(c.text))
                << prompts.requests().front().text;
    }
}

// A fifo (or a device) where the open would read, the show itself, a file SQLite
// opens beside it, the fixture library or the library's journal, is refused without
// being opened, before the playing show is asked about: opening a fifo would wait
// for a writer for ever.
TEST_F(ShowFileOpenerTest, AFileThatIsNoRegularFileIsRefusedWithoutBeingOpened)
{
    const juce::String libraryText =
        "The 'Fixtures.omb' fixture library file must be in the same folder as the Ombra program.";
    const struct
    {
        const char* what;
        bool library;       // beside the library, else beside the show
        const char* suffix; // appended to the show's or the library's path
        bool fifo;          // else a link to /dev/zero
        juce::StringArray titles;
        juce::String lastText;
    } cases[] = {
        {"the show a fifo", false, "", true, {"Error"}, "pipe.omb is not a valid Ombra show file."},
        {"the show's journal a fifo",
         false,
         "-journal",
         true,
         {"SQLITE_CANTOPEN", "Error"},
         "pipe.omb is not a valid Ombra show file."},
        {"the show's log a fifo",
         false,
         "-wal",
         true,
         {"SQLITE_CANTOPEN", "Error"},
         "pipe.omb is not a valid Ombra show file."},
        {"the show's -shm a fifo",
         false,
         "-shm",
         true,
         {"SQLITE_CANTOPEN", "Error"},
         "pipe.omb is not a valid Ombra show file."},
        // The link is followed: the box names the file it leads to.
        {"the show a device", false, "", false, {"Error"}, "zero is not a valid Ombra show file."},
        {"the library a fifo", true, "", true, {"Error"}, libraryText},
        {"the library a device", true, "", false, {"Error"}, libraryText},
        {"the library's journal a fifo", true, "-journal", true, {"Error"}, libraryText},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto show = file("pipe.omb");
        show.deleteFile();
        FakeShowHost host(folder.getFile());
        host.playing = true;
        const bool showItself = !c.library && juce::String(c.suffix).isEmpty();
        if (!showItself)
            makeShowOfVersion(show, "11");
        const juce::File target((c.library ? host.library : show).getFullPathName() + c.suffix);
        target.deleteFile();
        std::unique_ptr<FifoWatch> watch;
        if (c.fifo)
        {
            watch = std::make_unique<FifoWatch>(target);
            ASSERT_TRUE(watch->made);
        }
        else
            ASSERT_TRUE(juce::File("/dev/zero").createSymbolicLink(target, true));

        ScriptedPrompts prompts(1); // "No" to closing the playing show
        EXPECT_FALSE(ShowFileOpener::open(show, host));
        if (watch != nullptr)
            EXPECT_FALSE(watch->openedForReading);
        const auto titles = prompts.titles();
        EXPECT_EQ(titles, c.titles);
        if (!prompts.requests().empty())
            EXPECT_EQ(prompts.requests().back().text, c.lastText);
        if (c.titles[0] == "SQLITE_CANTOPEN" && !prompts.requests().empty())
            EXPECT_EQ(prompts.requests()[0].text,
                      "SQLITE_CANTOPEN[14]: " + target.getFullPathName() + " is not a file");
        EXPECT_EQ(host.closes, 0);
        EXPECT_EQ(host.title, "previous");
        EXPECT_TRUE(host.opened.isEmpty());
        watch.reset();
        target.deleteFile();
    }
}

// A show whose last write was cut off is looked at as SQLite would roll it back,
// without writing to it: a "No" to closing the playing show leaves the file and its
// journal as they were.
TEST_F(ShowFileOpenerTest, AShowWithACutWriteIsCheckedWithoutWritingToIt)
{
    const auto original = file("original.omb");
    makeShowOfVersion(original, "11");
    const auto show = file("cut.omb");
    copyWithCutWrite(original, show, "UPDATE Things SET Value='99' WHERE Name='SchemaVersion'");
    const juce::File journal(show.getFullPathName() + "-journal");
    juce::MemoryBlock fileBefore, journalBefore;
    ASSERT_TRUE(show.loadFileAsData(fileBefore));
    ASSERT_TRUE(journal.loadFileAsData(journalBefore));

    ScriptedPrompts prompts(1); // "No" to closing the playing show
    FakeShowHost host(folder.getFile());
    host.playing = true;
    EXPECT_FALSE(ShowFileOpener::open(show, host));
    const auto boxes = prompts.requests();
    ASSERT_EQ(boxes.size(), 1u) << boxes[0].title << ": " << boxes[0].text;
    // Version 11 as rolled back, not the 99 the cut write had put in.
    EXPECT_EQ(boxes[0].title, "Close current OMBRA show?");
    juce::MemoryBlock fileAfter, journalAfter;
    ASSERT_TRUE(show.loadFileAsData(fileAfter));
    ASSERT_TRUE(journal.loadFileAsData(journalAfter));
    EXPECT_TRUE(fileAfter == fileBefore);
    EXPECT_TRUE(journalAfter == journalBefore);
    EXPECT_EQ(host.closes, 0);
}

namespace
{
// What a cancelled open must leave as it found it: the bytes and the time of the last
// change of a file, or that it is missing.
struct FileState
{
    bool exists = false;
    juce::MemoryBlock bytes;
    timespec modified{};

    static FileState of(const juce::File& f)
    {
        FileState s;
        struct stat info
        {
        };
        s.exists = ::stat(f.getFullPathName().toRawUTF8(), &info) == 0;
        if (s.exists)
        {
            s.modified = info.st_mtim;
            f.loadFileAsData(s.bytes);
        }
        return s;
    }
    bool operator==(const FileState& o) const
    {
        return exists == o.exists && bytes == o.bytes && modified.tv_sec == o.modified.tv_sec &&
               modified.tv_nsec == o.modified.tv_nsec;
    }
};

std::vector<FileState> showFilesState(const juce::File& show)
{
    std::vector<FileState> states;
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        states.push_back(FileState::of(juce::File(show.getFullPathName() + suffix)));
    return states;
}

// SQLite's lock bytes: the pending byte at 1 GiB, the reserved byte after it, then the
// 510 bytes readers share.
constexpr off_t pendingByte = 1073741824;
constexpr off_t firstSharedByte = pendingByte + 2;
constexpr off_t sharedBytes = 510;

juce::String inUseText(const juce::File& show, const juce::String& holder, const char* consequence)
{
    return show.getFullPathName() + "\n\nThe show file is in use by another program" +
           (holder.isEmpty() ? juce::String() : " (" + holder + ")") + ", so it can't be " + consequence +
           ". Try again once that program has let go of the show.";
}
} // namespace

// Another program's lock is found whoever holds it: a lock of an open file description
// names no process, and still keeps the show from being opened, a cut-off write from
// being rolled back behind its back. Locks SQLite never takes (flock's, bytes outside
// its lock bytes) hold nothing back.
TEST_F(ShowFileOpenerTest, AnotherProgramsLockIsFoundWhateverKindItIs)
{
    using Kind = RecordLockHolder::Kind;
    const struct
    {
        const char* what;
        bool cutWrite;
        Kind kind;
        off_t start, length;
        bool refused;
    } cases[] = {
        {"a cut-off write, a description's read lock on the shared bytes", true, Kind::descriptionRead,
         firstSharedByte, sharedBytes, true},
        {"a cut-off write, a description's write lock on the pending byte", true, Kind::descriptionWrite,
         pendingByte, 1, true},
        {"a current show, a description's read lock on one shared byte", false, Kind::descriptionRead,
         firstSharedByte + 100, 1, true},
        {"a current show, a description's write lock on the whole file", false, Kind::descriptionWrite, 0, 0,
         true},
        {"a cut-off write, flock on the whole file", true, Kind::wholeFile, 0, 0, false},
        {"a current show, flock on the whole file", false, Kind::wholeFile, 0, 0, false},
        {"a cut-off write, a description's lock below SQLite's bytes", true, Kind::descriptionWrite, 0,
         pendingByte, false},
    };
    const auto original = file("original.omb");
    makeShowOfVersion(original, "11");
    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto show = file(("held" + juce::String(++n) + ".omb").toRawUTF8());
        if (c.cutWrite)
            copyWithCutWrite(original, show, "UPDATE Things SET Value='99' WHERE Name='SchemaVersion'");
        else
            ASSERT_TRUE(original.copyFileTo(show));
        RecordLockHolder other(show, c.kind, c.start, c.length);
        ASSERT_TRUE(other.locked);
        const auto before = showFilesState(show);

        ScriptedPrompts prompts(0); // "Yes" to closing the playing show
        FakeShowHost host(folder.getFile());
        host.playing = true;
        EXPECT_EQ(ShowFileOpener::open(show, host), !c.refused);
        const auto boxes = prompts.requests();
        if (c.refused)
        {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].title, "Show in use");
            EXPECT_EQ(boxes[0].text, inUseText(show, {}, "opened"));
            EXPECT_EQ(host.closes, 0);
            EXPECT_TRUE(showFilesState(show) == before);
        }
        else
        {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].title, "Close current OMBRA show?");
            EXPECT_EQ(host.opened, juce::StringArray(show.getFullPathName()));
            // The cut-off write was rolled back: the version it had put in is gone.
            EXPECT_FALSE(juce::File(show.getFullPathName() + "-journal").exists());
            EXPECT_EQ(queryColumn(show, "SELECT Value FROM Things WHERE Name='SchemaVersion'"),
                      juce::StringArray("11"));
        }
    }
}

// A WAL show with its log and shared memory beside it, as a program that still has it
// open or one that ended without folding the log in leaves it: looking at it writes to
// none of the three, so an open that is cancelled, or refused, leaves them as they were.
// What the log holds is what is looked at.
TEST_F(ShowFileOpenerTest, AnOpenThatStopsLeavesAWalShowAsItWas)
{
    OMBRA_REQUIRE_TOOL(juce::File("/usr/bin/sqlite3").existsAsFile(), "the sqlite3 program is not installed");
    const struct
    {
        const char* what;
        const char* logged; // the change the log holds
        bool writerHolds;
        juce::StringArray titles;
    } cases[] = {
        {"left by a program that ended, No to closing",
         "INSERT INTO Looks (Name) VALUES ('logged')",
         false,
         {"Close current OMBRA show?"}},
        {"its log holds a newer version",
         "UPDATE Things SET Value='12' WHERE Name='SchemaVersion'",
         false,
         {"Incompatible show file"}},
        {"a writer holds it", "INSERT INTO Looks (Name) VALUES ('logged')", true, {"Show in use"}},
    };
    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto show = file(("wal" + juce::String(++n) + ".omb").toRawUTF8());
        makeShowOfVersion(show, "11");
        {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(show.getFullPathName().toRawUTF8(), &db), SQLITE_OK);
            sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            EXPECT_EQ(sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr), SQLITE_OK);
            EXPECT_EQ(sqlite3_exec(db, c.logged, nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
        }
        ASSERT_TRUE(juce::File(show.getFullPathName() + "-wal").getSize() > 0);
        std::unique_ptr<LockingProcess> writer;
        if (c.writerHolds)
        {
            writer = std::make_unique<LockingProcess>(show, LockingProcess::Kind::immediate);
            ASSERT_TRUE(writer->locked);
        }
        const auto before = showFilesState(show);
        ASSERT_TRUE(before[3].exists);

        ScriptedPrompts prompts(1); // "No" to closing the playing show
        FakeShowHost host(folder.getFile());
        host.playing = true;
        EXPECT_FALSE(ShowFileOpener::open(show, host));
        const auto titles = prompts.titles();
        EXPECT_EQ(titles, c.titles);
        EXPECT_EQ(host.closes, 0);
        const auto after = showFilesState(show);
        EXPECT_TRUE(after[0] == before[0]) << "the show";
        EXPECT_TRUE(after[2] == before[2]) << "its log";
        EXPECT_TRUE(after[3] == before[3]) << "its shared memory";
    }
}

namespace
{
// Answers as ScriptedPrompts does; while "Close current OMBRA show?" stands, another
// program takes the file (the show, or any file the open needs), unless it has held it
// from the start.
class LockedDuringTheQuestion : public ScriptedPrompts
{
public:
    LockedDuringTheQuestion(const juce::File& show, LockingProcess::Kind kind, bool fromTheStart = false)
        : show(show), kind(kind)
    {
        if (fromTheStart)
            other = std::make_unique<LockingProcess>(show, kind);
    }

    int showPrompt(const PromptRequest& r) override
    {
        if (r.title == "Close current OMBRA show?" && other == nullptr)
            other = std::make_unique<LockingProcess>(show, kind);
        return ScriptedPrompts::showPrompt(r);
    }

    const juce::File show;
    const LockingProcess::Kind kind;
    std::unique_ptr<LockingProcess> other;
};
} // namespace

// A lock another program takes while "Close current OMBRA show?" stands is found after
// the Yes, before the playing show is closed: the show plays on and the box says why.
TEST_F(ShowFileOpenerTest, ALockTakenWhileTheQuestionStandsKeepsThePlayingShow)
{
    OMBRA_REQUIRE_TOOL(juce::File("/usr/bin/sqlite3").existsAsFile(), "the sqlite3 program is not installed");
    const struct
    {
        const char* what;
        const char* version;
        LockingProcess::Kind kind;
        juce::StringArray titles;
    } cases[] = {
        {"a writer", "11", LockingProcess::Kind::immediate, {"Close current OMBRA show?", "Show in use"}},
        {"a committer", "11", LockingProcess::Kind::exclusive, {"Close current OMBRA show?", "Show in use"}},
        {"a reader", "11", LockingProcess::Kind::reader, {"Close current OMBRA show?", "Show in use"}},
        {"a writer of an old show, upgrade chosen",
         "10",
         LockingProcess::Kind::immediate,
         {"Upgrade show", "Close current OMBRA show?", "Show in use"}},
    };
    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto show = file(("taken" + juce::String(++n) + ".omb").toRawUTF8());
        if (juce::String(c.version) == "10")
        {
            // A version-10 show: the columns version 11 added are not there yet.
            makeShowOfVersion(show, "10");
            execOn(show, "ALTER TABLE ShowControls DROP COLUMN Momentary;"
                         "ALTER TABLE ShowControls DROP COLUMN Override;");
        }
        else
            makeShowOfVersion(show, c.version);
        const auto before = showFilesState(show);

        LockedDuringTheQuestion prompts(show, c.kind); // "Yes" to every question
        FakeShowHost host(folder.getFile());
        host.playing = true;
        EXPECT_FALSE(ShowFileOpener::open(show, host));
        ASSERT_NE(prompts.other, nullptr);
        ASSERT_TRUE(prompts.other->locked);
        const auto titles = prompts.titles();
        EXPECT_EQ(titles, c.titles);
        EXPECT_EQ(prompts.requests().back().text,
                  inUseText(show, "sqlite3, process " + juce::String(prompts.other->pid),
                            titles.contains("Upgrade show") ? "upgraded" : "opened"));
        EXPECT_EQ(host.closes, 0);
        EXPECT_EQ(host.title, "previous");
        EXPECT_TRUE(host.opened.isEmpty());
        EXPECT_FALSE(juce::File(show.getFullPathName() + ".backup").exists());
        prompts.other.reset();
        EXPECT_TRUE(showFilesState(show)[0] == before[0]);
    }
}

// The open reads the fixture library it attaches to the show: another program that
// would hold those reads up (a writer committing) refuses the show before the playing
// one is closed, in a box that names the library, whether it held it from the start or
// took it while "Close current OMBRA show?" stood. A reader, or a writer that has only
// begun, holds no read up: the show opens.
TEST_F(ShowFileOpenerTest, AFixtureLibraryAnotherProgramHoldsRefusesTheShowOnlyWhereAReadWouldWait)
{
    OMBRA_REQUIRE_TOOL(juce::File("/usr/bin/sqlite3").existsAsFile(), "the sqlite3 program is not installed");
    using Kind = LockingProcess::Kind;
    const struct
    {
        const char* what;
        Kind kind;
        bool fromTheStart;
        juce::StringArray titles;
    } cases[] = {
        {"a writer committing from the start", Kind::exclusive, true, {"Fixture library in use"}},
        {"a writer committing, from during the question",
         Kind::exclusive,
         false,
         {"Close current OMBRA show?", "Fixture library in use"}},
        {"a writer that has begun", Kind::immediate, true, {"Close current OMBRA show?"}},
        {"a reader", Kind::reader, true, {"Close current OMBRA show?"}},
    };
    const auto show = file("Show.omb");
    makeShowOfVersion(show, "11");
    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto library = file(("Fixtures" + juce::String(++n) + ".omb").toRawUTF8());
        ASSERT_TRUE(createStarterFixtureLibrary(library));
        LockedDuringTheQuestion prompts(library, c.kind, c.fromTheStart); // "Yes" to every question
        FakeShowHost host(folder.getFile());
        host.library = library;
        host.playing = true;
        const bool refused = c.titles.contains("Fixture library in use");
        EXPECT_EQ(ShowFileOpener::open(show, host), !refused);
        ASSERT_NE(prompts.other, nullptr);
        ASSERT_TRUE(prompts.other->locked);
        const auto titles = prompts.titles();
        EXPECT_EQ(titles, c.titles);
        if (refused)
        {
            EXPECT_EQ(
                prompts.requests().back().text,
                library.getFullPathName() +
                    "\n\nThe fixture library is in use by another program (sqlite3, process " +
                    juce::String(prompts.other->pid) +
                    "), so no show can be opened. Try again once that program has let go of the fixture "
                    "library.");
            EXPECT_EQ(host.closes, 0);
            EXPECT_EQ(host.title, "previous");
            EXPECT_TRUE(host.opened.isEmpty());
        }
        else
            EXPECT_EQ(host.opened, juce::StringArray(show.getFullPathName()));
    }
}

TEST_F(ShowFileOpenerTest, BackupNeverReplacesAnExistingOne)
{
    const auto show = file("Show.omb");
    EXPECT_EQ(ShowFileOpener::backupFileFor(show).getFullPathName(), show.getFullPathName() + ".backup");
    juce::File(show.getFullPathName() + ".backup").create();
    EXPECT_EQ(ShowFileOpener::backupFileFor(show).getFullPathName(), show.getFullPathName() + ".backup-2");
    juce::File(show.getFullPathName() + ".backup-2").create();
    EXPECT_EQ(ShowFileOpener::backupFileFor(show).getFullPathName(), show.getFullPathName() + ".backup-3");
}

TEST(RecentShows, NewestFirstAtMostTenNoDuplicates)
{
    juce::String stored;
    for (int i = 0; i < 11; ++i)
        stored = RecentShows::withShowAtFront(stored, "/shows/" + juce::String(i) + ".omb");
    auto list = RecentShows::parse(stored);
    ASSERT_EQ(list.size(), 10);
    EXPECT_EQ(list[0], "/shows/10.omb");
    EXPECT_EQ(list[9], "/shows/1.omb");

    stored = RecentShows::withShowAtFront(stored, "/shows/5.omb");
    list = RecentShows::parse(stored);
    EXPECT_EQ(list.size(), 10);
    EXPECT_EQ(list[0], "/shows/5.omb");
    EXPECT_EQ(list.indexOf("/shows/5.omb", false, 1), -1);

    // Exact comparison: another case is another file.
    list = RecentShows::parse(RecentShows::withShowAtFront("/a/X.omb", "/a/x.omb"));
    EXPECT_EQ(list, juce::StringArray({"/a/x.omb", "/a/X.omb"}));
}

// The list is written with at most ten lines. A settings file holding tens of
// thousands (another program, a hand) held each show's opening and each File menu for
// seconds: only the first ten lines are read, and a line longer than any path names
// no show.
TEST(RecentShows, OnlyTheFirstTenLinesAreRead)
{
    const auto lines = [](int from, int count)
    {
        juce::MemoryOutputStream text;
        for (int i = from; i < from + count; ++i)
            text << "/shows/" << i << ".omb\n";
        return text.toString();
    };
    const auto first = [](int count)
    {
        juce::StringArray paths;
        for (int i = 0; i < count; ++i)
            paths.add("/shows/" + juce::String(i) + ".omb");
        return paths;
    };
    const struct
    {
        const char* name;
        juce::String stored;
        juce::StringArray read;
    } cases[] = {
        {"74,000 lines (1 MB)", lines(0, 74000), first(10)},
        {"ten repeats before 74,000 others",
         juce::String::repeatedString("/shows/0.omb\n", 10) + lines(1, 74000), first(1)},
        {"a line longer than any path",
         "/shows/0.omb\n" + juce::String::repeatedString("x", 1 << 20) + "\n/shows/1.omb\n" + lines(2, 20),
         first(9)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RecentShows::parse(c.stored), c.read);
        auto opened = c.read;
        opened.insert(0, "/shows/new.omb");
        opened.removeRange(RecentShows::maxEntries, opened.size());
        EXPECT_EQ(RecentShows::withShowAtFront(c.stored, "/shows/new.omb"), opened.joinIntoString("\n"));
    }
}

// A folder may be named with a line break, and the list is one path a line: such a
// path comes back whole, and takes one line.
TEST(RecentShows, APathWithALineBreakComesBackWhole)
{
    const juce::StringArray paths{"/shows/line\nbreak/A.omb", "/shows/100%0A/B.omb", "/shows/a\n%0A%/C.omb",
                                  "/shows/return\r/D.omb", "/shows/E.omb"};
    juce::String stored;
    for (int i = paths.size(); --i >= 0;)
        stored = RecentShows::withShowAtFront(stored, paths[i]);
    EXPECT_EQ(RecentShows::parse(stored), paths);
    EXPECT_EQ(juce::StringArray::fromTokens(stored, "\n", "").size(), paths.size());
    EXPECT_EQ(RecentShows::fileForMenuItem(stored, 100), juce::File(paths[0]));
    // Opened again, it moves to the front and is not listed twice.
    EXPECT_EQ(RecentShows::parse(RecentShows::withShowAtFront(stored, paths[2]))[0], paths[2]);
    EXPECT_EQ(RecentShows::parse(RecentShows::withShowAtFront(stored, paths[2])).size(), paths.size());
}

// A show in a folder named with a byte that is not UTF-8 is open through a link of the
// runtime folder. The list and "lastShow" keep the show's own path, its bytes escaped,
// and open it again after the runtime folder was cleared.
TEST(RecentShows, AShowOpenedThroughALinkIsStoredByItsOwnPath)
{
    TempFolder temp;
    const auto root = temp.getFile().getFullPathName().toStdString();
    const std::string folder = root + "/d\xff";
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    {
        const int fd = ::open((folder + "/show.omb").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "a show", 6), 6);
        ::close(fd);
    }
    const auto alias = textFromUtf8(PathAlias::textFor(folder + "/show.omb", AppPaths::runtimeFolder()));
    ASSERT_EQ(juce::File(alias).loadFileAsString(), "a show");

    const auto line = juce::String("file://") + textFromUtf8(root) + "/d%FF/show.omb";
    EXPECT_EQ(RecentShows::storedForm(alias), line);
    const auto stored = RecentShows::withShowAtFront("/shows/Club.omb", alias);
    EXPECT_EQ(stored, line + "\n/shows/Club.omb");

    // The runtime folder is cleared: the link is gone.
    ASSERT_EQ(::unlink(juce::File(alias).getParentDirectory().getFullPathName().toRawUTF8()), 0);
    ASSERT_FALSE(juce::File(alias).exists());
    EXPECT_EQ(juce::File(RecentShows::pathOf(line)).loadFileAsString(), "a show");
    EXPECT_EQ(RecentShows::fileForMenuItem(stored, 100).loadFileAsString(), "a show");
    EXPECT_EQ(RecentShows::parse(RecentShows::withShowAtFront(stored, alias)).size(), 2);
    juce::PopupMenu menu;
    RecentShows::addToMenu(menu, stored);
    juce::PopupMenu::MenuItemIterator item(menu);
    ASSERT_TRUE(item.next());
    EXPECT_EQ(item.getItem().text,
              textFromUtf8(root) + "/d" + juce::String::charToString(0xfffd) + "/show.omb");

    // Stored forms of text, and what a hand-edited line may hold.
    EXPECT_EQ(RecentShows::storedForm("/shows/Club.omb"), "/shows/Club.omb");
    EXPECT_EQ(RecentShows::pathOf("/shows/Club.omb"), "/shows/Club.omb");
    EXPECT_EQ(RecentShows::storedForm("/shows/100%/A.omb"), "/shows/100%/A.omb");
    EXPECT_EQ(RecentShows::pathOf("file:///shows/%C3%A9t%C3%A9/A.omb"),
              "/shows/" + juce::String::charToString(0xe9) + "t" + juce::String::charToString(0xe9) +
                  "/A.omb");
    EXPECT_EQ(RecentShows::pathOf("file:///shows/100%/%2/A.omb"), "/shows/100%/%2/A.omb");

    ::unlink((folder + "/show.omb").c_str());
    ::rmdir(folder.c_str());
}

TEST(RecentShows, MenuLeavesOutMissingFilesButKeepsIds)
{
    juce::TemporaryFile a(".omb"), c(".omb");
    ASSERT_TRUE(a.getFile().create());
    ASSERT_TRUE(c.getFile().create());
    const juce::String stored(a.getFile().getFullPathName() + "\n/no/such/show.omb\n" +
                              c.getFile().getFullPathName());
    juce::PopupMenu menu;
    RecentShows::addToMenu(menu, stored);
    juce::Array<int> ids;
    juce::StringArray texts;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        ids.add(it.getItem().itemID);
        texts.add(it.getItem().text);
    }
    EXPECT_EQ(ids, juce::Array<int>({100, 102}));
    EXPECT_EQ(texts[1], c.getFile().getFullPathName());
    EXPECT_EQ(RecentShows::fileForMenuItem(stored, 102), c.getFile());
    EXPECT_EQ(RecentShows::fileForMenuItem(stored, 105), juce::File());
}
