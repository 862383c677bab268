#include "database/ShowSchema.h"
#include "database/TalvoDatabase.h"
#include "support/ShellTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Runs the script on a display of its own (other tests draw their windows on the
// shared one) and gives back what it printed.
// The script's $0 is the program.
juce::String runOnOwnDisplay(const juce::String& script, const juce::String& program)
{
    juce::ChildProcess process;
    if (!process.start(juce::StringArray{"xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", "bash", "-c",
                                         script, program},
                       juce::ChildProcess::wantStdOut))
        return {};
    const auto output = process.readAllProcessOutput();
    process.waitForProcessToFinish(60000);
    return output;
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

    // The box is answered with Return; the splash, also named "Ombra", goes after
    // two seconds (later on a loaded machine: it is waited for), and the main window
    // is never shown.
    const auto output = runOnOwnDisplay(R"sh(
        "$0" & pid=$!
        for i in $(seq 200); do
            box=$(xdotool search --onlyvisible --name "Most recent Ombra show not found" | head -n 1)
            [ -n "$box" ] && break
            sleep 0.1
        done
        echo "box:${box:+shown}"
        sleep 3
        for i in $(seq 300); do
            main=$(xdotool search --onlyvisible --name '^Ombra$' | wc -l)
            [ "$main" = 0 ] && break
            sleep 0.1
        done
        echo "main:$main"
        [ -S "$XDG_RUNTIME_DIR/ombra-player.socket" ] && echo "socket:held"
        xdotool windowfocus --sync "$box"
        xdotool key --window "$box" Return
        wait $pid
        echo "exit:$?"
    )sh",
                                        OMBRA_PLAYER_PROGRAM);
    EXPECT_TRUE(output.contains("box:shown")) << output;
    EXPECT_TRUE(output.contains("main:0")) << output;
    EXPECT_TRUE(output.contains("exit:0")) << output;
    EXPECT_EQ(home.settingsFile().loadFileAsString(), settings);
    // The single-instance socket goes with the process.
    EXPECT_TRUE(output.contains("socket:held")) << output;
    EXPECT_FALSE(home.root.getChildFile("run/ombra-player.socket").exists());
}

// With a recent show the only window is the full-screen Show Player window. Ended by
// SIGTERM, the player still removes its single-instance socket.
TEST(PlayerStart, TheRecentShowOpensInTheShowPlayerWindowAlone)
{
    TempShellHome home;
    const auto show = home.supportFolder().getSiblingFile("Recent.omb");
    ASSERT_TRUE(ShowSchema::createNewShow(show));
    // One patched dimmer, so that no patch hint comes up over the player.
    TalvoDatabase::getInstance()->execQuery(
        "INSERT INTO PatchedFixtures(FixtureModeID, CustomName, DmxUniverse, DmxChannel, DeviceNumber) "
        "VALUES(-1, 'Dim1', 0, 0, 1)");
    TalvoDatabase::deleteInstance();
    home.settingsFile().getParentDirectory().createDirectory();
    ASSERT_TRUE(home.settingsFile().replaceWithText(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE name=\"lastShow\" val=\"" +
            show.getFullPathName() + "\"/>\n</PROPERTIES>\n",
        false, false, "\n"));

    const auto output = runOnOwnDisplay(R"sh(
        "$0" & pid=$!
        for i in $(seq 300); do
            player=$(xdotool search --onlyvisible --name "^Ombra Show Player$" | head -n 1)
            [ -n "$player" ] && break
            sleep 0.1
        done
        echo "player:${player:+shown}"
        sleep 3
        for i in $(seq 300); do
            main=$(xdotool search --onlyvisible --name '^Ombra' | grep -vc "^$player$")
            [ "$main" = 0 ] && break
            sleep 0.1
        done
        echo "main:$main"
        echo "size:$(xdotool getwindowgeometry "$player" | grep Geometry)"
        [ -S "$XDG_RUNTIME_DIR/ombra-player.socket" ] && echo "socket:held"
        kill $pid
        wait $pid
    )sh",
                                        OMBRA_PLAYER_PROGRAM);
    EXPECT_TRUE(output.contains("player:shown")) << output;
    EXPECT_TRUE(output.contains("main:0")) << output;
    EXPECT_TRUE(output.contains("Geometry: 1280x1024")) << output;
    EXPECT_TRUE(output.contains("socket:held")) << output;
    EXPECT_FALSE(home.root.getChildFile("run/ombra-player.socket").exists());
}
