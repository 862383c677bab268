#include "base/SingleInstance.h"
#include "app/TalvoProApp.h"
#include "support/Eventually.h"
#include "support/ShellTestSupport.h"
#include "support/ThreadWakes.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <sys/stat.h>

TEST(SingleInstance, SecondLaunchHandsItsCommandLineToTheFirst)
{
    TempShellHome home;
    const auto folder = home.root.getChildFile("run");
    juce::StringArray received;
    {
        SingleInstance first("ombra", folder);
        ASSERT_TRUE(first.acquire([&](const juce::String& m) { received.add(m); }));

        struct stat st
        {
        };
        ASSERT_EQ(::stat(first.socketFile().getFullPathName().toRawUTF8(), &st), 0);
        EXPECT_TRUE(S_ISSOCK(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0600u);

        SingleInstance second("ombra", folder);
        EXPECT_FALSE(second.acquire([](const juce::String&) {}));
        EXPECT_TRUE(second.sendToRunningInstance("\"/shows/My Show.omb\""));

        // The player is a different program: it runs beside ombra.
        SingleInstance player("ombra-player", folder);
        EXPECT_TRUE(player.acquire([](const juce::String&) {}));

        for (int i = 0; i < 100 && received.isEmpty(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
        ASSERT_EQ(received.size(), 1);
        EXPECT_EQ(received[0], "\"/shows/My Show.omb\"");
    }
    // Nobody listens once the first has gone, and the next launch becomes the first.
    SingleInstance later("ombra", folder);
    EXPECT_FALSE(later.sendToRunningInstance("x"));
    EXPECT_TRUE(later.acquire([](const juce::String&) {}));
}

TEST(SingleInstance, SecondLaunchFromAnotherFolderOpensTheShowItNamed)
{
    TempShellHome home;
    const auto runFolder = home.root.getChildFile("run");
    const auto firstFolder = home.root.getChildFile("first"), secondFolder = home.root.getChildFile("second");
    ASSERT_TRUE(firstFolder.createDirectory());
    ASSERT_TRUE(secondFolder.createDirectory());
    struct RestoreWorkingDirectory
    {
        juce::File folder = juce::File::getCurrentWorkingDirectory();
        ~RestoreWorkingDirectory() { folder.setAsCurrentWorkingDirectory(); }
    } restore;

    // The running instance turns each message into a show file as it opens them.
    std::vector<juce::String> opened;
    ASSERT_TRUE(firstFolder.setAsCurrentWorkingDirectory());
    SingleInstance first("ombra", runFolder);
    ASSERT_TRUE(first.acquire([&](const juce::String& m)
                              { opened.push_back(AppShell::showFileFromCommandLine(m).getFullPathName()); }));

    // `ombra rel.omb` and `ombra "sub dir/My Show.omb"`, typed in another folder.
    ASSERT_TRUE(secondFolder.setAsCurrentWorkingDirectory());
    SingleInstance second("ombra", runFolder);
    EXPECT_FALSE(second.acquire([](const juce::String&) {}));
    for (const char* commandLine : {"rel.omb", "\"sub dir/My Show.omb\""})
        EXPECT_TRUE(second.sendToRunningInstance(AppShell::commandLineForRunningInstance(commandLine)));

    ASSERT_TRUE(firstFolder.setAsCurrentWorkingDirectory());
    for (int i = 0; i < 100 && opened.size() < 2u; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_EQ(opened, (std::vector<juce::String>{
                          secondFolder.getChildFile("rel.omb").getFullPathName(),
                          secondFolder.getChildFile("sub dir/My Show.omb").getFullPathName()}));
}

// No path holds a NUL, and JUCE's strings would end at it on one side only: a
// connection that sent one gives no message.
TEST(SingleInstance, AMessageWithANulIsRefused)
{
    struct Case
    {
        std::string bytes;
        bool taken;
    };
    const Case cases[] = {
        {"\"/home/op/Show.omb\"", true},
        {std::string("\"/home/op/Sh\0w.omb\"", 19), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SingleInstance::messageFromBytes(c.bytes).has_value(), c.taken) << c.bytes.size();
}

// Whatever characters a show's name holds, the running instance reads the sent
// message back as the file this launch named: quotes at its end are part of it.
TEST(SingleInstance, EveryShowPathReachesTheRunningInstanceUnchanged)
{
    for (const juce::String path : {"/shows/My Show.omb", "/shows/Best\"", "/shows/\"quoted\"", "/shows/it'",
                                    "/shows/a\"\"", "/shows/\""})
    {
        // One argument as the program's command line holds it.
        const auto commandLine = (path.containsChar(' ') ? path.quoted() : path) + " ";
        ASSERT_EQ(AppShell::showFileFromCommandLine(commandLine).getFullPathName(), path);
        const auto sent = AppShell::commandLineForRunningInstance(commandLine);
        EXPECT_EQ(AppShell::showFileFromCommandLine(sent).getFullPathName(), path) << sent;
    }
}

// An idle program must not wake for nobody: the listener sleeps until a launch
// connects, still takes its message, and ends when the instance goes.
TEST(SingleInstance, TheListenerSleepsUntilALaunchConnects)
{
    TempShellHome home;
    const auto folder = home.root.getChildFile("run");
    juce::StringArray received;
    {
        SingleInstance first("ombra", folder);
        ASSERT_TRUE(first.acquire([&](const juce::String& m) { received.add(m); }));
        juce::File task;
        ASSERT_TRUE(eventually(
            [&]
            {
                task = ThreadWakes::taskNamed("OmbraInstance");
                return ThreadWakes::isAsleep(task);
            }));

        const auto before = ThreadWakes::voluntarySwitches(task);
        ASSERT_GE(before, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(350)); // a poller would have woken
        EXPECT_EQ(ThreadWakes::voluntarySwitches(task), before);

        SingleInstance second("ombra", folder);
        EXPECT_TRUE(second.sendToRunningInstance("\"/shows/Late.omb\""));
        for (int i = 0; i < 100 && received.isEmpty(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
        EXPECT_EQ(received, juce::StringArray{"\"/shows/Late.omb\""});
    }
    // A joined thread's entry in /proc can outlive the join by a moment.
    EXPECT_TRUE(eventually([] { return !ThreadWakes::taskNamed("OmbraInstance").exists(); }));
}
