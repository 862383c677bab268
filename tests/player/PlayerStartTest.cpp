#include "database/ShowSchema.h"
#include "database/TalvoDatabase.h"
#include "support/OwnDisplay.h"
#include "support/ShellTestSupport.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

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
        box=$(shown "Most recent Ombra show not found")
        echo "box:${box:+shown}"
        sleep 3
        echo "main:$(left '^Ombra$')"
        [ -S "$XDG_RUNTIME_DIR/ombra-player.socket" ] && echo "socket:held"
        answered "$box" Return
        wait $pid
        echo "exit:$?"
    )sh",
                                        TestPaths::playerProgram);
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
    ASSERT_TRUE(home.setLastShow(show));

    const auto output = runOnOwnDisplay(R"sh(
        "$0" & pid=$!
        player=$(shown "^Ombra Show Player$")
        echo "player:${player:+shown}"
        sleep 3
        echo "main:$(left '^Ombra' "$player")"
        echo "size:$(xdotool getwindowgeometry "$player" | grep Geometry)"
        [ -S "$XDG_RUNTIME_DIR/ombra-player.socket" ] && echo "socket:held"
        kill $pid
        wait $pid
    )sh",
                                        TestPaths::playerProgram);
    EXPECT_TRUE(output.contains("player:shown")) << output;
    EXPECT_TRUE(output.contains("main:0")) << output;
    EXPECT_TRUE(output.contains("Geometry: 1280x1024")) << output;
    EXPECT_TRUE(output.contains("socket:held")) << output;
    EXPECT_FALSE(home.root.getChildFile("run/ombra-player.socket").exists());
}

// The recent show has moved and the user cancels the search for it: with no show
// open the player has no window, so it ends with status 0 instead of running on.
TEST(PlayerStart, CancellingTheSearchForAMovedShowEndsThePlayer)
{
    TempShellHome home;
    const auto moved = home.supportFolder().getSiblingFile("Moved.omb");
    ASSERT_TRUE(home.setLastShow(moved));

    const auto output = runOnOwnDisplay(R"sh(
        "$0" & pid=$!
        box=$(shown "^Show file not found$")
        echo "box:${box:+shown}"
        answered "$box" Return
        chooser=$(shown "^Choose a show")
        echo "chooser:${chooser:+shown}"
        answered "$chooser" Escape
        ended $pid
    )sh",
                                        TestPaths::playerProgram);
    EXPECT_TRUE(output.contains("box:shown")) << output;
    EXPECT_TRUE(output.contains("chooser:shown")) << output;
    EXPECT_FALSE(output.contains("still:running")) << output;
    EXPECT_TRUE(output.contains("exit:0")) << output;
    EXPECT_FALSE(home.root.getChildFile("run/ombra-player.socket").exists());
}
