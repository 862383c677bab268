#include "app/AppGlobals.h"
#include "app/MainWindow.h"
#include "programmer/ProgrammerPanel.h"
#include "programmer/ProgrammerWindow.h"
#include "support/DamagedShow.h"
#include "support/FifoWatch.h"
#include "support/LockingProcess.h"
#include "support/ProgramScenario.h"
#include "support/UnwritablePath.h"

#include <gtest/gtest.h>

#include <iostream>
#include <optional>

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
};

// An old show (version 10) made by the program's own show maker, moved to `f`.
void makeVersion10Show(ProgramScenario& p, const juce::File& f)
{
    ASSERT_TRUE(p.makeShow("Made.omb").moveFileTo(f));
    ProgramScenario::execOn(f, "ALTER TABLE ShowControls DROP COLUMN Momentary;"
                               "ALTER TABLE ShowControls DROP COLUMN Override;"
                               "UPDATE Things SET Value='10' WHERE Name='SchemaVersion'");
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
        {"an old show as a read-only file, upgrade chosen",
         makeVersion10Show,
         {"Upgrade show", "Cannot upgrade show"},
         juce::KeyPress::returnKey,
         nullptr,
         &unwritableShows[0]},
        {"an old show in a read-only folder, upgrade chosen",
         makeVersion10Show,
         {"Upgrade show", "Cannot upgrade show"},
         juce::KeyPress::returnKey,
         nullptr,
         &unwritableShows[1]},
        {"an old show through a link into a read-only folder, upgrade chosen",
         makeVersion10Show,
         {"Upgrade show", "Cannot upgrade show"},
         juce::KeyPress::returnKey,
         nullptr,
         &unwritableShows[1],
         true},
        {"an old show with a read-only journal beside it, upgrade chosen",
         makeVersion10Show,
         {"Upgrade show", "Cannot upgrade show"},
         juce::KeyPress::returnKey,
         nullptr,
         nullptr,
         false,
         "-journal"},
        {"an old show another program holds a write lock on, upgrade chosen",
         makeVersion10Show,
         {"Upgrade show", "Show in use"},
         juce::KeyPress::returnKey,
         nullptr,
         nullptr,
         false,
         nullptr,
         LockingProcess::Kind::immediate},
        {"an old show another program holds an exclusive lock on",
         makeVersion10Show,
         {"Show in use"},
         juce::KeyPress::returnKey,
         nullptr,
         nullptr,
         false,
         nullptr,
         LockingProcess::Kind::exclusive},
    };

    program.start(played);
    ASSERT_EQ(program.openShowPath(), played.getFullPathName());
    // Nothing left to ask about when the program ends, however the test ends.
    const ProgrammerContentsDropped dropContents;
    mainWindow->getButton(MainWindow::devicesSlot).setToggleState(true, juce::sendNotificationSync);
    ASSERT_TRUE(program.typeLine("1 @ 80"));
    ASSERT_TRUE(program.dmx.waitForChannel(1, 204)); // 80 % of 255
    const auto title = mainWindow->getName();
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
            other = std::make_unique<LockingProcess>(file, *f.heldBy);
            ASSERT_TRUE(other->locked);
        }
        auto handed = file;
        if (f.throughLink)
        {
            handed = program.home.root.getChildFile("Link" + juce::String(n) + ".omb");
            ASSERT_TRUE(file.createSymbolicLink(handed, true));
        }

        const auto before = program.boxes().size();
        program.answerBoxesUntilQuiet(juce::KeyPress(f.key));
        ASSERT_TRUE(program.secondLaunch(handed));
        ASSERT_TRUE(program.runUntil([&] { return program.stepsDone(); }));
        juce::StringArray titles;
        for (size_t i = before; i < program.boxes().size(); ++i)
            titles.add(program.boxes()[i].title);
        EXPECT_EQ(titles, f.boxes);
        if (fifo != nullptr)
            EXPECT_FALSE(fifo->openedForReading);

        EXPECT_EQ(program.openShowPath(), played.getFullPathName());
        EXPECT_EQ(mainWindow->getName(), title);
        EXPECT_TRUE(program.dmx.waitForChannel(1, 204)) << "the wire lost the show's level";
    }
}
