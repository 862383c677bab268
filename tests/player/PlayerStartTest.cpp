#include "support/ShellTestSupport.h"

#include <gtest/gtest.h>

namespace
{
juce::String run(const juce::StringArray& args, int timeoutMs = 20000)
{
    juce::ChildProcess process;
    if (!process.start(args, juce::ChildProcess::wantStdOut))
        return {};
    const auto output = process.readAllProcessOutput();
    process.waitForProcessToFinish(timeoutMs);
    return output;
}

// Waits for a top-level window with this title to be mapped; its X id, or empty.
juce::String waitForWindow(const juce::String& title)
{
    for (int i = 0; i < 200; ++i)
    {
        const auto ids = run({"xdotool", "search", "--onlyvisible", "--name", title}).trim();
        if (ids.isNotEmpty())
            return juce::StringArray::fromLines(ids)[0];
        juce::Thread::sleep(100);
    }
    return {};
}
} // namespace

// The player started on a machine where no show was ever opened: it says so, and
// when the box is closed the process ends at once with status 0 and writes nothing.
TEST(PlayerStart, WithoutARecentShowItSaysSoAndEndsWithStatusZero)
{
    TempShellHome home;
    home.settingsFile().getParentDirectory().createDirectory();
    const juce::String settings = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                  "<PROPERTIES>\n  <VALUE name=\"language\" val=\"\"/>\n</PROPERTIES>\n";
    ASSERT_TRUE(home.settingsFile().replaceWithText(settings, false, false, "\n"));

    juce::ChildProcess player;
    const auto started = juce::Time::getMillisecondCounter();
    ASSERT_TRUE(player.start(juce::StringArray{OMBRA_PLAYER_PROGRAM}, 0));
    const auto box = waitForWindow("Most recent Ombra show not found");
    ASSERT_TRUE(box.isNotEmpty());
    // The main window exists but is never shown (the splash, also named "Ombra",
    // goes after two seconds).
    while (juce::Time::getMillisecondCounter() - started < 3000)
        juce::Thread::sleep(100);
    EXPECT_TRUE(run({"xdotool", "search", "--onlyvisible", "--name", "^Ombra$"}).trim().isEmpty());

    run({"xdotool", "windowfocus", "--sync", box});
    run({"xdotool", "key", "--window", box, "Return"});
    ASSERT_TRUE(player.waitForProcessToFinish(20000));
    EXPECT_EQ(player.getExitCode(), 0u);
    EXPECT_EQ(home.settingsFile().loadFileAsString(), settings);
}
