#include "ShowFileTestSupport.h"
#include "app/ShowFileOpener.h"
#include "base/TermMsg.h"
#include "database/FileSystemRoom.h"
#include "database/ShowSchema.h"
#include "support/LockingProcess.h"
#include "support/ScriptedPrompts.h"
#include "support/UnwritablePath.h"

#include <gtest/gtest.h>

#include <iostream>

namespace
{
// Rows every test show carries, so the upgrade can be seen to keep them.
const char* sampleRows =
    "INSERT INTO Looks (LookID, Name, IsPalette) VALUES (1,'Look',0),(2,'Palette',1),(3,'Pal2',1);"
    "INSERT INTO Groups (GroupID, Name) VALUES (4,'G');"
    "INSERT INTO CuesHavePalettes (UniqueID, CueLookID, PaletteLookID, GroupID, SortOrder) "
    "VALUES (5,1,2,4,3),(9,1,3,NULL,1);"
    "INSERT INTO Tweaks (TweakID, LookID, GroupID, SortOrder) VALUES (1,1,4,0);"
    "INSERT INTO ShowControls (ShowControlID, Name) VALUES (1,'SC');"
    "INSERT INTO Triggers (TriggerID, ShowControlID, Source, Params) VALUES (1,1,1,'x');"
    "INSERT INTO Things (ThingID, Name, Identifier, Value) VALUES (20000,'WindowSnap',-1,'0');";

// What each older version lacks, applied from version 10 downwards.
juce::String downgradeTo(int version, bool keepTriggerSnapshot = false)
{
    juce::String sql;
    if (version <= 10)
        sql << "ALTER TABLE ShowControls DROP COLUMN Momentary; ALTER TABLE ShowControls DROP COLUMN "
               "Override;";
    if (version <= 9)
    {
        sql << "ALTER TABLE Snapshots DROP COLUMN PositionInGrid;";
        if (!keepTriggerSnapshot)
            sql << "ALTER TABLE Triggers DROP COLUMN SnapshotID;";
    }
    if (version <= 8)
        sql << "DROP TABLE SnapshotElements; DROP TABLE Snapshots;";
    if (version <= 7)
        sql << "ALTER TABLE Tweaks DROP COLUMN SortOrder;"
               "CREATE TABLE Old (UniqueID integer PRIMARY KEY NOT NULL, CueLookID integer NOT NULL, "
               "PaletteLookID "
               "integer NOT NULL, GroupID integer REFERENCES Groups(GroupID) ON DELETE NO ACTION ON UPDATE "
               "NO ACTION);"
               "INSERT INTO Old SELECT UniqueID, CueLookID, PaletteLookID, GroupID FROM CuesHavePalettes;"
               "DROP TABLE CuesHavePalettes; ALTER TABLE Old RENAME TO CuesHavePalettes;"
               "CREATE TABLE Old (ThingID integer PRIMARY KEY NOT NULL, Name varchar(50), Identifier "
               "integer, Value "
               "varchar(500));"
               "INSERT INTO Old SELECT ThingID, Name, Identifier, Value FROM Things;"
               "DROP TABLE Things; ALTER TABLE Old RENAME TO Things;";
    if (version <= 6)
        sql << "CREATE TABLE Old (UniqueID integer PRIMARY KEY NOT NULL, CueLookID integer NOT NULL, "
               "PaletteLookID "
               "integer NOT NULL);"
               "INSERT INTO Old SELECT UniqueID, CueLookID, PaletteLookID FROM CuesHavePalettes;"
               "DROP TABLE CuesHavePalettes; ALTER TABLE Old RENAME TO CuesHavePalettes;";
    sql << "UPDATE Things SET Value='" << version << "' WHERE Name='SchemaVersion';";
    return sql;
}

void makeShow(const juce::File& file, int version, bool keepTriggerSnapshot = false)
{
    execOn(file, ShowSchema::NewShowScript);
    execOn(file, sampleRows);
    if (version < 11)
        execOn(file, downgradeTo(version, keepTriggerSnapshot));
}

// Every table with its columns (name, type, not-null, default, key) and
// foreign keys, order-free: added columns stand at the end of their table.
std::map<juce::String, juce::StringArray> schemaOf(const juce::File& file)
{
    std::map<juce::String, juce::StringArray> out;
    for (const auto& table :
         queryColumn(file, "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%'"))
    {
        auto columns = queryColumn(
            file, "SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info('" + table + "')");
        columns.addArray(
            queryColumn(file, "SELECT 'FK', \"table\", \"from\", \"to\", on_update, on_delete FROM "
                              "pragma_foreign_key_list('" +
                                  table + "')"));
        for (auto& c : columns)
            c = c.toLowerCase();
        columns.sort(false);
        out[table] = columns;
    }
    return out;
}

juce::String describe(const std::map<juce::String, juce::StringArray>& schema)
{
    juce::String out;
    for (const auto& [table, columns] : schema)
        out << table << ": " << columns.joinIntoString(", ") << "\n";
    return out;
}

juce::String tableSql(const juce::File& file, const char* table)
{
    return queryColumn(file, juce::String("SELECT sql FROM sqlite_master WHERE name='") + table + "'")[0];
}

class ShowUpgradeTest : public ::testing::Test
{
protected:
    void SetUp() override { takePendingConsoleText(); }
    juce::File file(const juce::String& name) const { return folder.getFile().getChildFile(name); }
    TempFolder folder;
};
} // namespace

TEST_F(ShowUpgradeTest, EveryOldVersionReachesTheNewShowSchema)
{
    const auto reference = file("new.omb");
    makeShow(reference, 11);
    const auto newShow = schemaOf(reference);
    ASSERT_EQ(newShow.size(), 19u);
    // The one column an upgrade from 9 or older declares differently.
    auto upgradedFrom9 = newShow;
    upgradedFrom9["Triggers"].removeString("snapshotid|integer|0||0");
    upgradedFrom9["Triggers"].add("snapshotid|integer|1|0|0");
    upgradedFrom9["Triggers"].sort(false);

    for (int version = 6; version <= 10; ++version)
    {
        SCOPED_TRACE(version);
        const auto show = file("v" + juce::String(version) + ".omb");
        makeShow(show, version);
        ASSERT_NE(describe(schemaOf(show)), describe(schemaOf(reference)));
        juce::MemoryBlock before;
        ASSERT_TRUE(show.loadFileAsData(before));

        ScriptedPrompts prompts(0); // "Upgrade Show"
        FakeShowHost host(folder.getFile());
        ASSERT_TRUE(ShowFileOpener::open(show, host));
        ASSERT_EQ(prompts.count(), 1u);
        EXPECT_EQ(prompts.requests()[0].title, "Upgrade show");
        EXPECT_EQ(prompts.requests()[0].buttons, juce::StringArray({"Upgrade Show", "Cancel"}));

        // The backup holds the file as it was, byte for byte.
        const juce::File backup(show.getFullPathName() + ".backup");
        juce::MemoryBlock saved;
        ASSERT_TRUE(backup.loadFileAsData(saved));
        EXPECT_TRUE(saved == before);
        const auto console = takePendingConsoleText();
        EXPECT_TRUE(console.contains("Backing up original show file to '" + backup.getFullPathName() + "'"));
        EXPECT_TRUE(console.contains("Upgraded show file '" + show.getFullPathName() +
                                     "' to work with this release of Ombra"));

        EXPECT_EQ(describe(schemaOf(show)), describe(version <= 9 ? upgradedFrom9 : newShow));
        for (auto table : {"CuesHavePalettes", "Things", "SnapshotElements"})
            EXPECT_EQ(tableSql(show, table), tableSql(reference, table)) << table;
        EXPECT_EQ(queryColumn(show, "SELECT Value FROM Things WHERE Name='SchemaVersion'"),
                  juce::StringArray("11"));
        EXPECT_EQ(queryColumn(show, "SELECT count(*) FROM EventMappings"), juce::StringArray("63"));
        EXPECT_EQ(queryColumn(show, "SELECT ThingID FROM Things WHERE Name='WindowSnap'"),
                  juce::StringArray("20000"));
        const auto links = queryColumn(show, "SELECT UniqueID, CueLookID, PaletteLookID, GroupID, SortOrder "
                                             "FROM CuesHavePalettes ORDER BY UniqueID");
        if (version == 6)
            EXPECT_EQ(links, juce::StringArray({"1|1|2||-1", "2|1|3||-1"}));
        else if (version == 7)
            EXPECT_EQ(links, juce::StringArray({"1|1|2|4|-1", "2|1|3||-1"}));
        else
            EXPECT_EQ(links, juce::StringArray({"5|1|2|4|3", "9|1|3||1"}));
        EXPECT_EQ(host.opened, juce::StringArray(show.getFullPathName()));
        EXPECT_EQ(host.title, "Ombra | build 1.9.4 | v" + juce::String(version));
    }
}

TEST_F(ShowUpgradeTest, CurrentVersionOpensWithoutQuestionOrBackup)
{
    const auto show = file("Show.omb");
    makeShow(show, 11);
    ScriptedPrompts prompts;
    FakeShowHost host(folder.getFile());
    EXPECT_TRUE(ShowFileOpener::open(show, host));
    EXPECT_EQ(prompts.count(), 0u);
    EXPECT_FALSE(juce::File(show.getFullPathName() + ".backup").exists());
    EXPECT_EQ(host.settings["lastShow"], show.getFullPathName());
}

// An upgrade that would fail is found on a copy, after "Upgrade Show" and before the
// playing show is asked about: the file, its backups and the playing show stay.
TEST_F(ShowUpgradeTest, AnUpgradeThatWouldFailRefusesTheFileBeforeTheShowIsClosed)
{
    const auto show = file("Broken.omb");
    // Version 9 whose Triggers already has the column step 9 adds.
    makeShow(show, 9, true);
    const juce::File oldBackup(show.getFullPathName() + ".backup");
    oldBackup.replaceWithText("an older backup");
    juce::MemoryBlock before;
    ASSERT_TRUE(show.loadFileAsData(before));

    ScriptedPrompts prompts(0);
    FakeShowHost host(folder.getFile());
    host.playing = true;
    EXPECT_FALSE(ShowFileOpener::open(show, host));

    const auto boxes = prompts.requests();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].title, "Upgrade show");
    EXPECT_EQ(boxes[1].title, "SQLITE_ERROR");
    EXPECT_TRUE(boxes[1].text.contains("duplicate column")) << boxes[1].text;

    juce::MemoryBlock after;
    ASSERT_TRUE(show.loadFileAsData(after));
    EXPECT_TRUE(before == after);
    EXPECT_EQ(oldBackup.loadFileAsString(), "an older backup");
    EXPECT_FALSE(juce::File(show.getFullPathName() + ".backup-2").exists());
    EXPECT_TRUE(host.opened.isEmpty());
    EXPECT_EQ(host.closes, 0);
    EXPECT_EQ(host.title, "previous");
    EXPECT_TRUE(takePendingConsoleText().contains("Error: Upgrading show file"));
}

TEST_F(ShowUpgradeTest, SaveAsCopyIsConsistentWhileTheShowIsInUse)
{
    const auto show = file("Live.omb");
    makeShow(show, 11);
    // A connection in the middle of a write: the copy holds only committed rows.
    sqlite3* live = nullptr;
    ASSERT_EQ(sqlite3_open(show.getFullPathName().toRawUTF8(), &live), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(live, "BEGIN; INSERT INTO Groups (Name) VALUES ('uncommitted');", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);

    const auto copy = file("Copy.omb");
    copy.replaceWithText("whatever was here");
    const auto outcome = ShowFileOpener::copyShow(show, copy);
    EXPECT_TRUE(outcome.ok) << outcome.errorMessage;
    sqlite3_exec(live, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(live);

    EXPECT_EQ(queryColumn(copy, "SELECT Name FROM Groups ORDER BY GroupID"), juce::StringArray("G"));
    EXPECT_EQ(describe(schemaOf(copy)), describe(schemaOf(show)));
    EXPECT_TRUE(ShowFileOpener::copyShow(show, show).ok);

    // A target that cannot be written: failure, and nothing left behind.
    const auto bad = file("no/such/folder/Copy.omb");
    EXPECT_FALSE(ShowFileOpener::copyShow(show, bad).ok);
    EXPECT_FALSE(bad.exists());
}

namespace
{
// A file system of its own, a few hundred kilobytes, mounted on a folder for as long
// as it lives: the only way to run out of room without filling the machine's disk.
// `works()` is false where mounting is not allowed.
class SmallFileSystem
{
public:
    explicit SmallFileSystem(const juce::File& at, const char* options = "size=512k") : folder(at)
    {
        mounted = folder.createDirectory() &&
                  run({"mount", "-t", "tmpfs", "-o", options, "tmpfs", folder.getFullPathName()});
    }
    ~SmallFileSystem()
    {
        if (mounted)
            run({"umount", "-l", folder.getFullPathName()});
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool works() const { return mounted; }
    // Fills it until `left` bytes are free.
    bool fillUntil(juce::int64 left) const
    {
        const auto free = folder.getBytesFreeOnVolume() - left;
        juce::FileOutputStream out(folder.getChildFile("filler"));
        return free > 0 && out.openedOk() && out.writeRepeatedByte(0, (size_t)free) && (out.flush(), true);
    }

private:
    static bool run(const juce::StringArray& command)
    {
        juce::ChildProcess process;
        return process.start(command, 0) && process.waitForProcessToFinish(10000) &&
               process.getExitCode() == 0;
    }

    juce::File folder;
    bool mounted = false;
};

// For as long as it lives, the file system of `folder` tells the room given, as
// statvfs would; no other path's can be asked, which refuses nothing.
class ToldRoom
{
public:
    ToldRoom(const juce::File& folder, FileSystemRoom room)
    {
        FileSystemRoom::reading = [folder, room](const juce::File& path) -> std::optional<FileSystemRoom>
        {
            if (path == folder)
                return room;
            return std::nullopt;
        };
    }
    ~ToldRoom() { FileSystemRoom::reading = nullptr; }
    ToldRoom(const ToldRoom&) = delete;
    ToldRoom& operator=(const ToldRoom&) = delete;
};
} // namespace

// An old show that can't be written where it lies (the file, or its folder, where the
// backup and the upgrade's journal go, is read-only, or the folder has no room for
// the backup) is refused with one box before "Upgrade show" is asked: a yes could
// only be followed by the refusal. One another program holds a lock on is refused as
// in use before "Upgrade show" too, and again after it should the lock come while the
// question stands. Either way the show plays on and the file stays as it was. A
// show locked even against reading is refused as in use, not as invalid. (`why` of a
// locked show: what it can't be.)
TEST_F(ShowUpgradeTest, AnUpgradeThatCantBeWrittenWhereTheShowLiesKeepsThePlayingShow)
{
    enum class Hindrance
    {
        lockedFile,
        lockedFolder,
        full,
        noInodes, // bytes to spare, but no file can be made
        toldFull, // as the file system's counts tell, without filling one
        toldNoInodes,
        linkedFolder, // opened through a link in a writable folder to one that is locked
        lockedJournal,
        writerHolds,   // another program's write under way: the show can still be read
        committerHolds // another program's write being committed: not even read
    };
    const struct
    {
        const char* what;
        Hindrance hindrance;
        const char* why;
    } cases[] = {
        {unwritableShows[0].what, Hindrance::lockedFile, unwritableShows[0].why},
        {unwritableShows[1].what, Hindrance::lockedFolder, unwritableShows[1].why},
        {"no room for the backup", Hindrance::full, "its folder has no room for a backup copy of it"},
        {"no free inodes", Hindrance::noInodes, "its folder has no room for a backup copy of it"},
        {"one block free, as the file system tells", Hindrance::toldFull,
         "its folder has no room for a backup copy of it"},
        {"one inode free, as the file system tells", Hindrance::toldNoInodes,
         "its folder has no room for a backup copy of it"},
        {"a link to a show in a read-only folder", Hindrance::linkedFolder, unwritableShows[1].why},
        {"a read-only journal beside it", Hindrance::lockedJournal,
         "a file SQLite keeps beside the show file is read-only"},
        {"another program holds a write lock", Hindrance::writerHolds, "upgraded"},
        {"another program holds an exclusive lock", Hindrance::committerHolds, "opened"},
    };
    ASSERT_FALSE(unwritableShows[0].folderLocked);
    ASSERT_TRUE(unwritableShows[1].folderLocked);

    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto shows = file("shows" + juce::String(++n));
        std::unique_ptr<SmallFileSystem> small;
        if (c.hindrance == Hindrance::full || c.hindrance == Hindrance::noInodes)
        {
            // Three inodes: the folder, the show, and its journal while it is made.
            small = std::make_unique<SmallFileSystem>(
                shows, c.hindrance == Hindrance::full ? "size=512k" : "size=8m,nr_inodes=3");
            if (!small->works())
            {
                std::cout << "[ SKIPPED ] " << c.what << ": no file system can be mounted here\n";
                continue;
            }
        }
        ASSERT_TRUE(shows.createDirectory());
        const auto show = shows.getChildFile("Old.omb");
        makeShow(show, 10);
        juce::MemoryBlock before;
        ASSERT_TRUE(show.loadFileAsData(before));
        // What the program is asked to open: the show, or a link to it.
        auto opened = show;
        if (c.hindrance == Hindrance::linkedFolder)
        {
            const auto links = file("links" + juce::String(n));
            ASSERT_TRUE(links.createDirectory());
            opened = links.getChildFile("Old.omb");
            ASSERT_TRUE(show.createSymbolicLink(opened, true));
        }
        const juce::File journal(show.getFullPathName() + "-journal");
        if (c.hindrance == Hindrance::lockedJournal)
            ASSERT_TRUE(journal.create().wasOk());
        std::unique_ptr<UnwritablePath> locked;
        std::unique_ptr<LockingProcess> other;
        std::unique_ptr<ToldRoom> told;
        const bool held = c.hindrance == Hindrance::writerHolds || c.hindrance == Hindrance::committerHolds;
        if (held)
        {
            if (!juce::File("/usr/bin/sqlite3").existsAsFile())
            {
                std::cout << "[ SKIPPED ] " << c.what << ": the sqlite3 program is not installed\n";
                continue;
            }
            other = std::make_unique<LockingProcess>(show, c.hindrance == Hindrance::writerHolds
                                                               ? LockingProcess::Kind::immediate
                                                               : LockingProcess::Kind::exclusive);
            ASSERT_TRUE(other->locked);
        }
        else if (c.hindrance == Hindrance::full)
            ASSERT_TRUE(small->fillUntil(show.getSize() / 2));
        else if (c.hindrance == Hindrance::toldFull || c.hindrance == Hindrance::toldNoInodes)
        {
            // The backup is a whole copy, a new file, and the journal another: one
            // 4 KiB block can't hold the copy of a show of several pages, and one
            // inode can't hold both files.
            ASSERT_GT(show.getSize(), 4096);
            told = std::make_unique<ToldRoom>(shows, c.hindrance == Hindrance::toldFull
                                                         ? FileSystemRoom{4096, 100000, 1, 100000, 50000}
                                                         : FileSystemRoom{4096, 100000, 50000, 100000, 1});
        }
        else if (c.hindrance != Hindrance::noInodes)
        {
            locked = std::make_unique<UnwritablePath>(c.hindrance == Hindrance::lockedFile      ? show
                                                      : c.hindrance == Hindrance::lockedJournal ? journal
                                                                                                : shows);
            if (!locked->works())
            {
                std::cout << "[ SKIPPED ] " << c.what << ": this file system lets it be written\n";
                continue;
            }
        }

        ScriptedPrompts prompts(0); // "Upgrade Show" when asked, then OK
        FakeShowHost host(folder.getFile());
        host.playing = true;
        EXPECT_FALSE(ShowFileOpener::open(opened, host));

        juce::StringArray titles;
        for (const auto& box : prompts.requests())
            titles.add(box.title);
        if (held)
        {
            // Said before the upgrade is offered; the box names the program, as a
            // refused edit's does.
            EXPECT_EQ(titles, juce::StringArray({"Show in use"}));
            if (!titles.isEmpty())
                EXPECT_EQ(prompts.requests().back().text,
                          show.getFullPathName() +
                              "\n\nThe show file is in use by another program (sqlite3, process " +
                              juce::String(other->pid) + "), so it can't be " + c.why +
                              ". Try again once that program has let go of the show.");
        }
        else
        {
            EXPECT_EQ(titles, juce::StringArray({"Cannot upgrade show"})) << titles.joinIntoString(" | ");
            if (prompts.count() > 0)
                EXPECT_EQ(prompts.requests().back().text,
                          show.getFullPathName() + "\n\nThis show can't be upgraded where it lies: " + c.why +
                              ". Copy it to a folder you can write to and open the copy.");
        }
        EXPECT_EQ(host.closes, 0);
        EXPECT_EQ(host.title, "previous");
        EXPECT_TRUE(host.opened.isEmpty());
        juce::MemoryBlock after;
        ASSERT_TRUE(show.loadFileAsData(after));
        EXPECT_TRUE(before == after);
        EXPECT_FALSE(juce::File(show.getFullPathName() + ".backup").exists());
        EXPECT_FALSE(juce::File(opened.getFullPathName() + ".backup").exists());
    }
}

// A file system that keeps no count of inodes (tmpfs mounted with nr_inodes=0, as FAT
// and btrfs report) or of blocks (size=0) says 0 of 0: nothing is known to be short,
// and an old show on it is upgraded in place, its backup beside it. The same counts
// told without a mount, where mounting is not allowed.
TEST_F(ShowUpgradeTest, AnOldShowIsUpgradedWhereTheFileSystemCountsNoRoom)
{
    const struct
    {
        const char* what;
        const char* options; // mounted; else the counts are told
        FileSystemRoom told;
    } cases[] = {
        {"no inode count", "size=20m,nr_inodes=0", {}},
        {"no block count", "size=0,nr_inodes=100", {}},
        {"neither", "size=0,nr_inodes=0", {}},
        {"no inode count, as told", nullptr, {4096, 100000, 50000, 0, 0}},
        {"no block count, as told", nullptr, {4096, 0, 0, 100, 90}},
        {"neither, as told", nullptr, {4096, 0, 0, 0, 0}},
    };
    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto shows = file("uncounted" + juce::String(++n));
        std::unique_ptr<SmallFileSystem> small;
        std::unique_ptr<ToldRoom> told;
        if (c.options != nullptr)
        {
            small = std::make_unique<SmallFileSystem>(shows, c.options);
            if (!small->works())
            {
                std::cout << "[ SKIPPED ] " << c.what << ": no file system can be mounted here\n";
                continue;
            }
        }
        else
        {
            ASSERT_TRUE(shows.createDirectory());
            told = std::make_unique<ToldRoom>(shows, c.told);
        }
        const auto show = shows.getChildFile("Old.omb");
        makeShow(show, 10);
        juce::MemoryBlock before;
        ASSERT_TRUE(show.loadFileAsData(before));

        ScriptedPrompts prompts(0); // "Upgrade Show"
        FakeShowHost host(folder.getFile());
        EXPECT_TRUE(ShowFileOpener::open(show, host));
        juce::StringArray boxes;
        for (const auto& box : prompts.requests())
            boxes.add(box.title + (box.title == "Upgrade show" ? juce::String() : ": " + box.text));
        EXPECT_EQ(boxes, juce::StringArray("Upgrade show"));
        EXPECT_EQ(host.opened, juce::StringArray(show.getFullPathName()));
        juce::MemoryBlock saved;
        ASSERT_TRUE(juce::File(show.getFullPathName() + ".backup").loadFileAsData(saved));
        EXPECT_TRUE(saved == before);
        EXPECT_EQ(queryColumn(show, "SELECT Value FROM Things WHERE Name='SchemaVersion'"),
                  juce::StringArray("11"));
    }
}
