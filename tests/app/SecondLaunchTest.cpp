#include "ShowFileTestSupport.h"
#include "app/AppGlobals.h"
#include "app/MainWindow.h"
#include "base/Utf8Text.h"
#include "database/TalvoDatabase.h"
#include "fixtures/StarterFixtureLibrary.h"
#include "programmer/ProgrammerPanel.h"
#include "programmer/ProgrammerWindow.h"
#include "support/DamagedShow.h"
#include "support/FifoWatch.h"
#include "support/InodeTwin.h"
#include "support/LockingProcess.h"
#include "support/ProgramScenario.h"
#include "support/RequiredTool.h"
#include "support/UnwritablePath.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <iostream>
#include <vector>

#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

// `ombra A.omb`, then `ombra B.omb` typed elsewhere: the first opens A and lights the
// wire, the second hands B to the running program, which closes A and opens B.
TEST(SecondLaunch, HandsItsShowToTheRunningProgram)
{
    ProgramScenario program;
    const auto first = program.makeShow("First.omb");
    const auto second = program.makeShow("Second.omb");

    program.start(first);
    EXPECT_EQ(program.openShowPath(), first.getFullPathName());
    EXPECT_TRUE(program.dmx.waitForChannel(1, 0)) << "no Art-Net frame from the open show";

    ASSERT_TRUE(program.secondLaunch(second));
    EXPECT_TRUE(program.runUntil([&] { return program.openShowPath() == second.getFullPathName(); }))
        << program.consoleText();
    EXPECT_TRUE(program.boxes().empty());
}

namespace
{
// A file handed over by a second launch, and how its boxes are answered.
struct BrokenFile
{
    const char* what;
    std::function<void(ProgramScenario&, const juce::File&)> make;
    juce::StringArray boxes; // their titles, in order
    int key;                 // pressed on each
    // A fifo at the file's path with this appended (the file itself for ""); none for null.
    const char* fifoSuffix = nullptr;
    // The file, or its folder, made unwritable; null for neither.
    const UnwritableShow* locked = nullptr;
    // Handed over as a link to the file from a writable folder.
    bool throughLink = false;
    // A file at the show's path with this appended, made empty and unwritable.
    const char* lockedSide = nullptr;
    // Another program holding the show's lock while it is handed over.
    std::optional<LockingProcess::Kind> heldBy = std::nullopt;
    // The file carries a cut-off write whose journal comes back beside it once the
    // other program holds its lock (a journal there before would be rolled back by it).
    bool cutWrite = false;
};

// An old show (version 10) made by the program's own show maker, moved to `f`.
void makeVersion10Show(ProgramScenario& p, const juce::File& f)
{
    ASSERT_TRUE(p.makeShow("Made.omb").moveFileTo(f));
    ProgramScenario::execOn(f, "ALTER TABLE ShowControls DROP COLUMN Momentary;"
                               "ALTER TABLE ShowControls DROP COLUMN Override;"
                               "UPDATE Things SET Value='10' WHERE Name='SchemaVersion'");
}

// A current show, with the write cut off that leaves its journal beside it.
void makeShowWithCutWrite(ProgramScenario& p, const juce::File& f)
{
    const auto made = p.makeShow("Made.omb");
    copyWithCutWrite(made, f, "UPDATE PatchedFixtures SET DmxChannel=9");
    // As it was before the write, for a reader to lock.
    ASSERT_TRUE(made.moveFileTo(juce::File(f.getFullPathName() + ".clean")));
}

void makeCurrentShow(ProgramScenario& p, const juce::File& f)
{
    ASSERT_TRUE(p.makeShow("Made.omb").moveFileTo(f));
}

// Another program holding the show's lock (null when it could not take it). On a show
// with a cut-off write it reads the show as it was before that write, and the write
// is put in place under it, file and journal: its own first read would have rolled
// the write back.
std::unique_ptr<LockingProcess> heldByAnother(const juce::File& show, LockingProcess::Kind kind,
                                              bool cutWrite)
{
    const juce::File journal(show.getFullPathName() + "-journal");
    const juce::File aside(show.getFullPathName() + ".journal-aside");
    juce::MemoryBlock cut;
    if (cutWrite && !(show.loadFileAsData(cut) && journal.moveFileTo(aside) &&
                      juce::File(show.getFullPathName() + ".clean").copyFileTo(show)))
        return nullptr;
    auto other = std::make_unique<LockingProcess>(show, kind);
    if (cutWrite)
    {
        // In place: the lock stays on this file.
        const int fd = ::open(show.getFullPathName().toRawUTF8(), O_WRONLY | O_TRUNC);
        const bool written = fd >= 0 && ::write(fd, cut.getData(), cut.getSize()) == (ssize_t)cut.getSize();
        if (fd >= 0)
            ::close(fd);
        if (!written || !aside.moveFileTo(journal))
            return nullptr;
    }
    return other->locked ? std::move(other) : nullptr;
}
} // namespace

namespace
{
// `ombra <played>` with its dimmer typed to 80 %, seen on the wire as 204 of 255; the
// window's title then.
void startPlayingAt80(ProgramScenario& program, const juce::File& played, juce::String& title)
{
    program.start(played);
    ASSERT_EQ(program.openShowPath(), played.getFullPathName());
    mainWindow->getButton(MainWindow::devicesSlot).setToggleState(true, juce::sendNotificationSync);
    ASSERT_TRUE(program.typeLine("1 @ 80"));
    ASSERT_TRUE(program.dmx.waitForChannel(1, 204));
    title = mainWindow->getName();
}
} // namespace

// A second launch names a file that would fail to open, or whose upgrade the user
// declines, while the program plays: every such file is refused before the playing
// show is asked about, so the show stays open, its title stays and the wire keeps its
// level. The real program, the file handed over through its real socket.
TEST(SecondLaunch, AFileThatWouldFailKeepsTheShowPlaying)
{
    ProgramScenario program;
    const auto played = program.makeShow("Played.omb");
    const BrokenFile files[] = {
        {"only the patch and a version",
         [](ProgramScenario&, const juce::File& f)
         {
             ProgramScenario::execOn(f, "CREATE TABLE PatchedFixtures (PatchedFixtureID integer);"
                                        "CREATE TABLE Things (ThingID integer PRIMARY KEY, Name text, "
                                        "Identifier integer, Value text);"
                                        "INSERT INTO Things (Name, Value) VALUES ('SchemaVersion', '11');");
         },
         {"SQLITE_ERROR", "Error"},
         juce::KeyPress::returnKey},
        {"a show with damaged pages",
         [](ProgramScenario& p, const juce::File& f)
         {
             p.makeShow(f.getFileName());
             ASSERT_TRUE(overwriteRootPages(f, {"Cuelists", "Looks"}));
         },
         {"SQLITE_CORRUPT", "Error"},
         juce::KeyPress::returnKey},
        {"a beta show, upgrade chosen",
         [](ProgramScenario& p, const juce::File& f)
         {
             p.makeShow(f.getFileName());
             ProgramScenario::execOn(f, "UPDATE Things SET Value='5' WHERE Name='SchemaVersion'");
         },
         {"Upgrade show", "Cannot upgrade beta show"},
         juce::KeyPress::returnKey},
        {"an old show, upgrade declined",
         [](ProgramScenario& p, const juce::File& f)
         {
             p.makeShow(f.getFileName());
             ProgramScenario::execOn(f, "ALTER TABLE ShowControls DROP COLUMN Momentary;"
                                        "ALTER TABLE ShowControls DROP COLUMN Override;"
                                        "UPDATE Things SET Value='10' WHERE Name='SchemaVersion'");
         },
         {"Upgrade show"},
         juce::KeyPress::escapeKey},
        {"a fifo", [](ProgramScenario&, const juce::File&) {}, {"Error"}, juce::KeyPress::returnKey, ""},
        {"a show whose journal is a fifo",
         [](ProgramScenario& p, const juce::File& f) { ASSERT_TRUE(p.makeShow("Made.omb").moveFileTo(f)); },
         {"SQLITE_CANTOPEN", "Error"},
         juce::KeyPress::returnKey,
         "-journal"},
        {"a show whose log is a fifo",
         [](ProgramScenario& p, const juce::File& f) { ASSERT_TRUE(p.makeShow("Made.omb").moveFileTo(f)); },
         {"SQLITE_CANTOPEN", "Error"},
         juce::KeyPress::returnKey,
         "-wal"},
        {"an old show as a read-only file",
         makeVersion10Show,
         {"Cannot upgrade show"},
         juce::KeyPress::returnKey,
         nullptr,
         &unwritableShows[0]},
        {"an old show in a read-only folder",
         makeVersion10Show,
         {"Cannot upgrade show"},
         juce::KeyPress::returnKey,
         nullptr,
         &unwritableShows[1]},
        {"an old show through a link into a read-only folder",
         makeVersion10Show,
         {"Cannot upgrade show"},
         juce::KeyPress::returnKey,
         nullptr,
         &unwritableShows[1],
         true},
        {"an old show with a read-only journal beside it",
         makeVersion10Show,
         {"Cannot upgrade show"},
         juce::KeyPress::returnKey,
         nullptr,
         nullptr,
         false,
         "-journal"},
        {"an old show another program holds a write lock on",
         makeVersion10Show,
         {"Show in use"},
         juce::KeyPress::returnKey,
         nullptr,
         nullptr,
         false,
         nullptr,
         LockingProcess::Kind::immediate},
        {"an old show another program holds a read lock on",
         makeVersion10Show,
         {"Show in use"},
         juce::KeyPress::returnKey,
         nullptr,
         nullptr,
         false,
         nullptr,
         LockingProcess::Kind::reader},
        {"an old show another program holds an exclusive lock on",
         makeVersion10Show,
         {"Show in use"},
         juce::KeyPress::returnKey,
         nullptr,
         nullptr,
         false,
         nullptr,
         LockingProcess::Kind::exclusive},
        {"a show with a cut-off write another program holds a read lock on",
         makeShowWithCutWrite,
         {"Show in use"},
         juce::KeyPress::returnKey,
         nullptr,
         nullptr,
         false,
         nullptr,
         LockingProcess::Kind::reader,
         true},
        {"a current show another program holds a write lock on",
         makeCurrentShow,
         {"Show in use"},
         juce::KeyPress::returnKey,
         nullptr,
         nullptr,
         false,
         nullptr,
         LockingProcess::Kind::immediate},
        {"a current show another program holds a read lock on",
         makeCurrentShow,
         {"Show in use"},
         juce::KeyPress::returnKey,
         nullptr,
         nullptr,
         false,
         nullptr,
         LockingProcess::Kind::reader},
    };

    // Nothing left to ask about when the program ends, however the test ends.
    const ProgrammerContentsDropped dropContents;
    juce::String title;
    ASSERT_NO_FATAL_FAILURE(startPlayingAt80(program, played, title));
    ASSERT_TRUE(title.endsWith("| Played")) << title;

    int n = 0;
    for (const auto& f : files)
    {
        SCOPED_TRACE(f.what);
        // A file that is locked lies in a folder of its own.
        const bool ownFolder = f.locked != nullptr || f.lockedSide != nullptr;
        const auto where =
            program.home.root.getChildFile(ownFolder ? "Locked" + juce::String(n + 1) : juce::String());
        ASSERT_TRUE(where.createDirectory());
        const auto file = where.getChildFile("Broken" + juce::String(++n) + ".omb");
        f.make(program, file);
        // A fifo opened by mistake would hold the program for good; the watcher lets
        // it go, and says so.
        std::unique_ptr<FifoWatch> fifo;
        if (f.fifoSuffix != nullptr)
        {
            fifo = std::make_unique<FifoWatch>(juce::File(file.getFullPathName() + f.fifoSuffix));
            ASSERT_TRUE(fifo->made);
        }
        std::unique_ptr<UnwritablePath> locked;
        if (f.locked != nullptr)
        {
            locked = std::make_unique<UnwritablePath>(f.locked->folderLocked ? where : file);
            if (!locked->works())
            {
                std::cout << "[ SKIPPED ] " << f.what << ": this file system lets " << f.locked->what
                          << " be written\n";
                continue;
            }
        }
        if (f.lockedSide != nullptr)
        {
            const juce::File side(file.getFullPathName() + f.lockedSide);
            ASSERT_TRUE(side.create().wasOk());
            locked = std::make_unique<UnwritablePath>(side);
            if (!locked->works())
            {
                std::cout << "[ SKIPPED ] " << f.what << ": this file system lets the side file be written\n";
                continue;
            }
        }
        std::unique_ptr<LockingProcess> other;
        if (f.heldBy)
        {
            if (!juce::File("/usr/bin/sqlite3").existsAsFile())
            {
                std::cout << "[ SKIPPED ] " << f.what << ": the sqlite3 program is not installed\n";
                continue;
            }
            other = heldByAnother(file, *f.heldBy, f.cutWrite);
            ASSERT_NE(other, nullptr);
        }
        juce::MemoryBlock fileBefore;
        if (f.cutWrite)
            ASSERT_TRUE(file.loadFileAsData(fileBefore));
        auto handed = file;
        if (f.throughLink)
        {
            handed = program.home.root.getChildFile("Link" + juce::String(n) + ".omb");
            ASSERT_TRUE(file.createSymbolicLink(handed, true));
        }

        const auto before = program.boxes().size();
        program.answerBoxesUntilQuiet(juce::KeyPress(f.key));
        ASSERT_TRUE(program.secondLaunch(handed));
        ASSERT_TRUE(program.runSteps());
        juce::StringArray titles;
        for (size_t i = before; i < program.boxes().size(); ++i)
            titles.add(program.boxes()[i].title);
        EXPECT_EQ(titles, f.boxes);
        // An old show is named as one to upgrade, unless an exclusive lock hides its version.
        const bool oldShowSeen =
            juce::String(f.what).startsWith("an old show") && f.heldBy != LockingProcess::Kind::exclusive;
        if (other != nullptr && !titles.isEmpty())
            // The box's label carries its title first.
            EXPECT_TRUE(program.boxes().back().text.endsWith(
                file.getFullPathName() + "\n\nThe show file is in use by another program (sqlite3, process " +
                juce::String(other->pid) + "), so it can't be " + (oldShowSeen ? "upgraded" : "opened") +
                ". Try again once that program has let go of the show."))
                << program.boxes().back().text;
        if (f.cutWrite)
        {
            // Not rolled back behind the other program's back: the pair is as it was.
            juce::MemoryBlock fileAfter;
            ASSERT_TRUE(file.loadFileAsData(fileAfter));
            EXPECT_TRUE(fileAfter == fileBefore);
            EXPECT_TRUE(juce::File(file.getFullPathName() + "-journal").existsAsFile());
        }
        if (fifo != nullptr)
            EXPECT_FALSE(fifo->openedForReading);

        EXPECT_EQ(program.openShowPath(), played.getFullPathName());
        EXPECT_EQ(mainWindow->getName(), title);
        EXPECT_TRUE(program.dmx.waitForChannel(1, 204)) << "the wire lost the show's level";
    }
}

// Another program takes the show handed over while "Close current OMBRA show?" stands:
// after the Yes the lock is found before anything is closed, so the show plays on, its
// title and the wire's level with it, and the box says why. The real program.
TEST(SecondLaunch, ALockTakenWhileTheCloseQuestionStandsKeepsTheShowPlaying)
{
    OMBRA_REQUIRE_TOOL(juce::File("/usr/bin/sqlite3").existsAsFile(), "the sqlite3 program is not installed");
    ProgramScenario program;
    const auto played = program.makeShow("Played.omb");
    const auto handed = program.makeShow("Handed.omb");
    const ProgrammerContentsDropped dropContents;
    juce::String title;
    ASSERT_NO_FATAL_FAILURE(startPlayingAt80(program, played, title));

    std::unique_ptr<LockingProcess> other;
    program.step(
        [&]
        {
            if (ProgramScenario::modalComponent() == nullptr)
                return false;
            other = std::make_unique<LockingProcess>(handed, LockingProcess::Kind::immediate);
            return true;
        });
    program.answerBoxesUntilQuiet(juce::KeyPress(juce::KeyPress::returnKey));
    ASSERT_TRUE(program.secondLaunch(handed));
    ASSERT_TRUE(program.runSteps());
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(other->locked);
    juce::StringArray titles;
    for (const auto& box : program.boxes())
        titles.add(box.title);
    EXPECT_EQ(titles, juce::StringArray({"Close current OMBRA show?", "Show in use"}));
    EXPECT_TRUE(program.boxes().back().text.endsWith(
        handed.getFullPathName() + "\n\nThe show file is in use by another program (sqlite3, process " +
        juce::String(other->pid) +
        "), so it can't be opened. Try again once that program has let go of the show."))
        << program.boxes().back().text;
    EXPECT_EQ(program.openShowPath(), played.getFullPathName());
    EXPECT_EQ(mainWindow->getName(), title);
    EXPECT_TRUE(program.dmx.waitForChannel(1, 204)) << "the wire lost the show's level";
}

// The player handed a show that another program holds a lock on: a show whose cut-off
// write a reader holds back (its rollback would wait on the reader), or a current one
// that a writer holds. Refused before anything is closed: the player plays on with its
// show and its output, and does not end for want of one.
TEST(SecondLaunch, APlayerHandedAShowInUseKeepsItsOwn)
{
    OMBRA_REQUIRE_TOOL(juce::File("/usr/bin/sqlite3").existsAsFile(), "the sqlite3 program is not installed");
    ProgramScenario program;
    const auto played = program.makeShow("Played.omb");
    program.startPlayerOn(played);
    ASSERT_EQ(program.openShowPath(), played.getFullPathName());
    ASSERT_TRUE(program.dmx.waitForChannel(1, 0));

    const struct
    {
        const char* what;
        void (*make)(ProgramScenario&, const juce::File&);
        LockingProcess::Kind kind;
        bool cutWrite;
    } cases[] = {
        {"a cut-off write held back by a reader", makeShowWithCutWrite, LockingProcess::Kind::reader, true},
        {"a current show a writer holds", makeCurrentShow, LockingProcess::Kind::immediate, false},
    };
    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto file = program.home.root.getChildFile("Held" + juce::String(++n) + ".omb");
        c.make(program, file);
        const auto other = heldByAnother(file, c.kind, c.cutWrite);
        ASSERT_NE(other, nullptr);

        const auto before = program.boxes().size();
        program.answerBoxesUntilQuiet(juce::KeyPress(juce::KeyPress::returnKey));
        ASSERT_TRUE(program.secondLaunch(file));
        ASSERT_TRUE(program.runSteps());
        juce::StringArray titles;
        for (size_t i = before; i < program.boxes().size(); ++i)
            titles.add(program.boxes()[i].title);
        EXPECT_EQ(titles, juce::StringArray({"Show in use"}));
        EXPECT_EQ(program.openShowPath(), played.getFullPathName());
        EXPECT_FALSE(juce::MessageManager::getInstance()->hasStopMessageBeenSent());
        EXPECT_TRUE(program.dmx.waitForChannel(1, 0)) << "the player's output stopped";
        EXPECT_EQ(juce::File(file.getFullPathName() + "-journal").existsAsFile(), c.cutWrite);
    }
}

namespace
{
// A database the running program has open with its show, as its own connection lists
// it: the show ("main") and every file attached to it.
struct OpenDatabase
{
    juce::String name;
    juce::File file;
};

std::vector<OpenDatabase> databasesOfTheOpenShow()
{
    std::vector<OpenDatabase> found;
    sqlite3_stmt* list = nullptr;
    if (sqlite3_prepare_v2(TalvoDatabase::getInstance()->db.getHandle(), "PRAGMA database_list", -1, &list,
                           nullptr) != SQLITE_OK)
        return found;
    while (sqlite3_step(list) == SQLITE_ROW)
    {
        const auto column = [&](int c)
        {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(list, c));
            return text != nullptr ? textFromUtf8(text, (size_t)sqlite3_column_bytes(list, c))
                                   : juce::String();
        };
        if (column(2).isNotEmpty())
            found.push_back({column(1), juce::File(column(2))});
    }
    sqlite3_finalize(list);
    return found;
}

enum class Holder
{
    thisProgram,    // the program's own connection, in the middle of a read of each file
    anotherProgram, // sqlite3 in the middle of committing a write to the file
    inodeTwin       // another program committing to a file on another tmpfs, of the same inode number
};

const char* nameOf(Holder h)
{
    return h == Holder::thisProgram      ? "this program"
           : h == Holder::anotherProgram ? "another program on this computer"
                                         : "a file of the same inode number on another tmpfs";
}

bool onTmpfsWithoutMajor(const juce::File& folder)
{
    struct stat info
    {
    };
    struct statfs fs
    {
    };
    return ::stat(folder.getFullPathName().toRawUTF8(), &info) == 0 && ::major(info.st_dev) == 0 &&
           ::statfs(folder.getFullPathName().toRawUTF8(), &fs) == 0 && fs.f_type == 0x01021994; // TMPFS_MAGIC
}

// The place of the shows handed over and of the fixture library: a folder on /dev/shm,
// a tmpfs, where a file's inode number can be matched on a new one.
struct ShmFolder
{
    ShmFolder() : folder(juce::File("/dev/shm").getNonexistentChildFile("ombra-open-files", "", false))
    {
        usable = onTmpfsWithoutMajor(juce::File("/dev/shm")) && folder.createDirectory().wasOk();
    }
    ~ShmFolder() { folder.deleteRecursively(); }
    juce::File folder;
    bool usable = false;
};
} // namespace

// Every database an open needs, as the program's own connection lists them once a show is
// open (the show, and the fixture library attached to it), each held in turn while a
// second launch hands the running program another show: by the program itself, by
// another program on this computer, and by another program on a file that only shares
// its inode number, on another tmpfs. Only a lock another program really holds on the
// file refuses the show, before anything is asked or closed, in a box naming the held
// file and its holder; the playing show and its output stay. Any other lock leaves the
// open to go ahead. In both programs.
TEST(FilesAnOpenNeeds, OnlyAnotherProgramsLockOnTheFileItselfRefusesTheOpen)
{
    OMBRA_REQUIRE_TOOL(juce::File("/usr/bin/sqlite3").existsAsFile(), "the sqlite3 program is not installed");
    for (const bool player : {false, true})
    {
        SCOPED_TRACE(player ? "ombra-player" : "ombra");
        // The shows and the library on a tmpfs, gone after the program; the library
        // reached through the support folder's link, where the program looks for it.
        ShmFolder shm;
        ProgramScenario program;
        const auto place = shm.usable ? shm.folder : program.home.root.getChildFile("shows");
        ASSERT_TRUE(place.createDirectory());
        const auto library = place.getChildFile("Fixtures.omb");
        ASSERT_TRUE(createStarterFixtureLibrary(library));
        ASSERT_TRUE(program.home.supportFolder().createDirectory());
        ASSERT_TRUE(
            library.createSymbolicLink(program.home.supportFolder().getChildFile("Fixtures.omb"), true));
        int made = 0;
        const auto newShow = [&]
        {
            const auto file = place.getChildFile("Show" + juce::String(++made) + ".omb");
            EXPECT_TRUE(program.makeShow("Made.omb").moveFileTo(file));
            return file;
        };

        const auto first = newShow();
        if (player)
            program.startPlayerOn(first);
        else
            program.start(first);
        ASSERT_EQ(program.openShowPath(), first.getFullPathName());
        ASSERT_TRUE(program.dmx.waitForChannel(1, 0));

        const auto databases = databasesOfTheOpenShow();
        juce::StringArray names;
        for (const auto& d : databases)
            names.add(d.name);
        // The list the rows come from is the program's: it holds the show and the library.
        ASSERT_EQ(names, juce::StringArray({"main", "Fixtures"}));
        for (size_t d = 0; d < databases.size(); ++d)
        {
            for (const auto holder : {Holder::thisProgram, Holder::anotherProgram, Holder::inodeTwin})
            {
                const auto playing = juce::File(program.openShowPath());
                const bool isShow = databases[d].name == "main";
                SCOPED_TRACE(juce::String(nameOf(holder)) + " holds " +
                             (isShow ? "the show" : databases[d].name));
                // The show the program is handed: a new one; the show it plays for its own
                // lock, which it lets go of as it closes the show.
                const auto handed = holder == Holder::thisProgram && isShow ? playing : newShow();
                const auto held = isShow ? handed : databasesOfTheOpenShow()[d].file;

                std::unique_ptr<LockingProcess> other;
                std::unique_ptr<InodeTwin> twin;
                if (holder == Holder::thisProgram)
                    ASSERT_EQ(
                        sqlite3_exec(TalvoDatabase::getInstance()->db.getHandle(),
                                     ("BEGIN; SELECT count(*) FROM " + databases[d].name + ".sqlite_master")
                                         .toRawUTF8(),
                                     nullptr, nullptr, nullptr),
                        SQLITE_OK);
                else if (holder == Holder::anotherProgram)
                {
                    other = std::make_unique<LockingProcess>(held, LockingProcess::Kind::exclusive);
                    ASSERT_TRUE(other->locked);
                }
                else
                {
                    twin = std::make_unique<InodeTwin>(held);
                    if (!twin->held)
                    {
                        std::cout << "[ SKIPPED ROW ] no file of the same inode number: " << twin->whyNot
                                  << "\n";
                        continue;
                    }
                }

                const auto before = program.boxes().size();
                program.answerBoxesUntilQuiet(juce::KeyPress(juce::KeyPress::returnKey));
                ASSERT_TRUE(program.secondLaunch(handed));
                ASSERT_TRUE(program.runSteps());
                juce::StringArray titles;
                for (size_t i = before; i < program.boxes().size(); ++i)
                    titles.add(program.boxes()[i].title);

                if (holder == Holder::anotherProgram)
                {
                    ASSERT_EQ(titles, juce::StringArray(isShow ? "Show in use" : "Fixture library in use"));
                    const auto holderName = "(sqlite3, process " + juce::String(other->pid) + ")";
                    EXPECT_TRUE(program.boxes().back().text.endsWith(
                        held.getFullPathName() + "\n\n" +
                        (isShow ? "The show file is in use by another program " + holderName +
                                      ", so it can't be opened. Try again once that program has let go of "
                                      "the show."
                                : "The fixture library is in use by another program " + holderName +
                                      ", so no show can be opened. Try again once that program has let go "
                                      "of the fixture library.")))
                        << program.boxes().back().text;
                    EXPECT_EQ(program.openShowPath(), playing.getFullPathName());
                    EXPECT_TRUE(program.dmx.waitForChannel(1, 0)) << "the playing show's output stopped";
                }
                else
                {
                    titles.removeString("Close current OMBRA show?");
                    EXPECT_TRUE(titles.isEmpty()) << titles.joinIntoString(", ");
                    EXPECT_EQ(program.openShowPath(), handed.getFullPathName()) << program.consoleText();
                    // The new show has its fixture data.
                    EXPECT_EQ(databasesOfTheOpenShow().size(), databases.size());
                }
            }
        }
    }
}
