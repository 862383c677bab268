#include "app/RecentShows.h"
#include "base/TermMsg.h"
#include "support/Eventually.h"
#include "support/OrdinaryUser.h"
#include "support/SettingsWriterChild.h"
#include "support/ShellTestSupport.h"
#include "ui/StoredSettings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iostream>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

bool SettingsWriterChild::isRequested(int argc, char** argv)
{
    return argc >= 2 && std::strcmp(argv[1], "--settings-writer") == 0;
}

int SettingsWriterChild::run(int argc, char** argv)
{
    if (argc < 6)
        return 2;
    const juce::String name(argv[2]);
    const int count = std::atoi(argv[3]);
    const juce::File ready(argv[4]), go(argv[5]);
    juce::ScopedJuceInitialiser_GUI juceInit;
    settingsProps(); // read at start, as a program reads it
    if (!ready.create())
        return 3;
    if (!eventually([&] { return go.exists(); }, 120000))
        return 4;
    settingsProps().removeValue("removedBy_" + name);
    for (int i = 0; i < count; ++i)
    {
        settingsProps().setValue(name + juce::String(i).paddedLeft('0', 3), i);
        StoredSettings::getInstance()->flush();
    }
    StoredSettings::writeAndDelete();
    return 0;
}

namespace
{
juce::String modeOf(const juce::File& file)
{
    struct stat info
    {
    };
    if (::stat(file.getFullPathName().toRawUTF8(), &info) != 0)
        return "none";
    return juce::String::toHexString((int)(info.st_mode & 07777));
}
} // namespace

// Two programs keep the settings file at once (ombra and ombra-player, each with the
// settings it read at its start), each saving again and again while the other does:
// every key either set is in the file at the end, a key one removed stays removed,
// and a key neither touched is kept. Each wrote its own whole copy over the other's,
// and two saves at the same moment each wrote into the file as it was before the
// other's.
TEST(SharedSettings, TwoProgramsSavingAtOnceKeepBothProgramsChanges)
{
    TempShellHome home;
    ASSERT_TRUE(home.writeSettings({{"language", "Deutsch"}, {"removedBy_a", "x"}, {"removedBy_b", "x"}}));
    const auto executable = juce::File::getSpecialLocation(juce::File::currentExecutableFile);
    const auto go = home.root.getChildFile("go");
    constexpr int count = 150;
    std::vector<std::unique_ptr<juce::ChildProcess>> writers;
    for (const juce::String name : {"a", "b"})
    {
        writers.push_back(std::make_unique<juce::ChildProcess>());
        ASSERT_TRUE(writers.back()->start(
            juce::StringArray{executable.getFullPathName(), "--settings-writer", name, juce::String(count),
                              home.root.getChildFile("ready-" + name).getFullPathName(),
                              go.getFullPathName()},
            0));
    }
    ASSERT_TRUE(eventually(
        [&]
        { return home.root.getChildFile("ready-a").exists() && home.root.getChildFile("ready-b").exists(); },
        120000));
    ASSERT_TRUE(go.create());
    for (auto& writer : writers)
    {
        ASSERT_TRUE(writer->waitForProcessToFinish(120000));
        EXPECT_EQ(writer->getExitCode(), 0u);
    }

    // Read back as the next start reads it.
    takePendingConsoleText();
    auto& props = settingsProps();
    EXPECT_EQ(takePendingConsoleText(), "");
    int missing = 0;
    for (const juce::String name : {"a", "b"})
        for (int i = 0; i < count; ++i)
        {
            const auto key = name + juce::String(i).paddedLeft('0', 3);
            missing += props.getValue(key, "<absent>") == juce::String(i) ? 0 : 1;
        }
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(props.getValue("language"), "Deutsch");
    EXPECT_FALSE(props.containsKey("removedBy_a"));
    EXPECT_FALSE(props.containsKey("removedBy_b"));
    // No new file left beside it.
    EXPECT_EQ(
        home.settingsFile().getParentDirectory().getNumberOfChildFiles(juce::File::findFilesAndDirectories),
        1);
}

// A settings file the user made read-only holds the settings as the user wants them
// kept: the program reads it, runs with what it read and what is set while it runs,
// and never writes it (it was replaced by a writable file at the first save). The
// console says so once, at the first save that finds it so. A file the user may read
// but not write (root's, after a run as root) is left alike.
TEST(SharedSettings, AReadOnlySettingsFileIsLeftAsTheUserLeftIt)
{
    const struct
    {
        const char* name;
        mode_t mode;
        bool rootsFile;    // read by an ordinary user
        bool whileRunning; // made so after the program read it
    } cases[] = {
        {"the user's file at mode 444", 0444, false, false},
        {"the user's file at mode 400", 0400, false, false},
        {"the user's file made mode 444 while the program runs", 0444, false, true},
        {"root's file at mode 644, read by an ordinary user", 0644, true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.rootsFile && geteuid() != 0)
        {
            std::cout << "[ skipped row ] " << c.name << ": only root can give a file to another user\n";
            continue;
        }
        TempShellHome home;
        ASSERT_TRUE(home.writeSettings({{"lastShow", "/shows/Club.omb"}, {"language", "Deutsch"}}));
        const auto file = home.settingsFile();
        const auto path = file.getFullPathName();
        juce::MemoryBlock before;
        ASSERT_TRUE(file.loadFileAsData(before));
        ASSERT_EQ(chmod(path.toRawUTF8(), c.whileRunning ? 0644 : c.mode), 0);
        std::unique_ptr<SearchableAbove> reachable;
        std::unique_ptr<OrdinaryUser> user;
        if (c.rootsFile)
        {
            // The folder is the user's, who could replace the file.
            ASSERT_EQ(
                chown(file.getParentDirectory().getFullPathName().toRawUTF8(), OrdinaryUser::id(), (gid_t)-1),
                0);
            reachable = std::make_unique<SearchableAbove>(file);
            user = std::make_unique<OrdinaryUser>();
            if (!user->works())
            {
                std::cout << "[ skipped row ] " << c.name << ": the tests can't act as another user here\n";
                continue;
            }
        }
        const auto said = "The settings file " + path + " is read-only; it is left as it is";
        takePendingConsoleText();
        EXPECT_EQ(settingsProps().getValue("lastShow"), "/shows/Club.omb");
        settingsProps().setValue("lastShow", "/shows/Other.omb");
        juce::String console;
        if (c.whileRunning)
        {
            ASSERT_EQ(chmod(path.toRawUTF8(), c.mode), 0);
            // The save a few seconds after the change.
            const auto giveUp = juce::Time::getMillisecondCounter() + 30000;
            while (!console.contains(said) && juce::Time::getMillisecondCounter() < giveUp)
            {
                juce::MessageManager::getInstance()->runDispatchLoopUntil(100);
                console += takePendingConsoleText();
            }
            EXPECT_TRUE(console.contains(said)) << console;
        }
        EXPECT_EQ(settingsProps().getValue("lastShow"), "/shows/Other.omb");
        StoredSettings::writeAndDelete();
        console += takePendingConsoleText();
        EXPECT_TRUE(console.contains(said) && console.indexOf(said) == console.lastIndexOf(said)) << console;
        user.reset();
        reachable.reset();

        juce::MemoryBlock after;
        ASSERT_EQ(chmod(path.toRawUTF8(), 0644), 0); // readable again for any user the tests run as
        ASSERT_TRUE(file.loadFileAsData(after));
        ASSERT_EQ(chmod(path.toRawUTF8(), c.mode), 0);
        EXPECT_TRUE(before == after);
        EXPECT_EQ(modeOf(file), juce::String::toHexString((int)c.mode));
        EXPECT_EQ(file.getParentDirectory().getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1);
        StoredSettings::deleteInstance();
    }
}

// The recent shows and the last show are changed from what the file holds when this
// program saves, not from what it read at its start: a show the other program opened
// meanwhile stays in the list, behind this program's newer one, the list at its bound;
// a show this program opens again that stood at the front of its own list goes back to
// the front of the file's, and is the last show there. A list set whole afterwards is
// written as set. This program's list as it read it replaced the other's.
TEST(SharedSettings, ShowsOpenedGoOntoTheListTheFileHolds)
{
    const auto paths = [](std::initializer_list<const char*> names)
    {
        juce::StringArray list;
        for (const auto* name : names)
            list.add(juce::String("/shows/") + name + ".omb");
        return list.joinIntoString("\n");
    };
    const auto ten = paths({"A", "B", "E", "F", "G", "H", "I", "J", "K", "L"});
    const struct
    {
        const char* name;
        juce::String read, last;    // the file as this program reads it at its start
        juce::String other, opened; // the other program's list then, and its show
        const char* show;           // the show this program opens
        juce::String setWhole;      // the list then set whole, if any
        juce::String expected;
    } cases[] = {
        {"a show each",
         paths({"A"}),
         "/shows/A.omb",
         paths({"C", "A"}),
         "/shows/C.omb",
         "D",
         {},
         paths({"D", "C", "A"})},
        {"this program's front show again",
         paths({"A", "B"}),
         "/shows/A.omb",
         paths({"C", "A", "B"}),
         "/shows/C.omb",
         "A",
         {},
         paths({"A", "C", "B"})},
        {"the list at its bound",
         ten,
         "/shows/A.omb",
         paths({"C", "A", "B", "E", "F", "G", "H", "I", "J", "K"}),
         "/shows/C.omb",
         "D",
         {},
         paths({"D", "C", "A", "B", "E", "F", "G", "H", "I", "J"})},
        {"set whole after the open", paths({"A"}), "/shows/A.omb", paths({"C", "A"}), "/shows/C.omb", "D",
         paths({"X"}), paths({"X"})},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempShellHome home;
        ASSERT_TRUE(
            home.writeSettings({{"recentShows", c.read}, {"lastShow", c.last}, {"language", "Deutsch"}}));
        auto& props = settingsProps(); // read at start
        // The other program saves its show.
        ASSERT_TRUE(
            home.writeSettings({{"recentShows", c.other}, {"lastShow", c.opened}, {"language", "Deutsch"}}));
        const juce::String show = juce::String("/shows/") + c.show + ".omb";
        StoredSettings::change(props, "lastShow", [&](const juce::String&) { return show; });
        StoredSettings::change(props, "recentShows",
                               [&](const juce::String& list)
                               { return RecentShows::withShowAtFront(list, show); });
        if (c.setWhole.isNotEmpty())
            props.setValue("recentShows", c.setWhole);
        StoredSettings::writeAndDelete();

        juce::PropertiesFile stored(home.settingsFile(), StoredSettings::fileOptions());
        stored.setNeedsToBeSaved(false);
        EXPECT_EQ(stored.getValue("recentShows"), c.expected);
        EXPECT_EQ(stored.getValue("lastShow"), show);
        EXPECT_EQ(stored.getValue("language"), "Deutsch");
    }
}
