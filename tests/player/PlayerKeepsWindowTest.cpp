#include "support/OwnDisplay.h"
#include "support/PatchedShow.h"
#include "support/ShellTestSupport.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

// The Show Player window holds the player's only menus: whatever would take it away
// without a show to show again ends the player instead.

// A file that is not a show, named by the first launch: after its error box nothing is
// left open, so the process ends. Named by a second launch, it is refused before the
// playing show is touched: the player keeps its show and its window.
TEST(PlayerKeepsWindow, AFileThatIsNoShowEndsOnlyAPlayerWithoutAShow)
{
    struct Case
    {
        const char* how;
        juce::String script;
        bool ends;
    };
    const Case cases[] = {
        {"second launch", R"sh(
        "$0" & pid=$!
        player=$(shown "^Ombra Show Player$")
        echo "player:${player:+shown}"
        "$0" "$1"
        )sh",
         false},
        {"first launch", R"sh(
        "$0" "$1" & pid=$!
        echo "player:shown"
        )sh",
         true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.how);
        TempShellHome home;
        const auto show = home.root.getChildFile("Played.omb");
        ASSERT_TRUE(makePatchedShow(show, 1));
        ASSERT_TRUE(home.setLastShow(show));
        const auto notAShow = home.root.getChildFile("notes.txt");
        ASSERT_TRUE(notAShow.replaceWithText("not a show\n"));

        const juce::String ending = c.ends ? R"sh(
        ended $pid
        )sh"
                                           : R"sh(
        [ "$(left "^Error$")" = 0 ] && echo "box:gone"
        kept=$(shown "^Ombra Show Player$")
        kill -0 $pid 2>/dev/null && echo "player:${kept:+kept}"
        kill $pid
        wait $pid
        )sh";
        const auto output = runOnOwnDisplay(c.script + R"sh(
        box=$(shown "^Error$")
        echo "box:${box:+shown}"
        answered "$box" Return
        )sh" + ending,
                                            TestPaths::playerProgram, {notAShow.getFullPathName()});
        EXPECT_TRUE(output.contains("player:shown")) << output;
        EXPECT_TRUE(output.contains("box:shown")) << output;
        EXPECT_FALSE(output.contains("still:running")) << output;
        if (c.ends)
        {
            EXPECT_TRUE(output.contains("exit:0")) << output;
            EXPECT_FALSE(home.root.getChildFile("run/ombra-player.socket").exists());
        }
        else
        {
            EXPECT_TRUE(output.contains("box:gone")) << output;
            EXPECT_TRUE(output.contains("player:kept")) << output;
        }
    }
}

// A key mapped to the Show Control window's button (action 9), pressed once in the
// Show Player window: the player asks to quit instead of closing its only window, and
// "Yes" ends the process. The window took the focus just before, as a user's click
// gives it: the keys this keyboard lacks must not read as held then and hold up the
// one that was pressed.
TEST(PlayerKeepsWindow, TheShowControlKeyAsksAndYesEndsThePlayer)
{
    TempShellHome home;
    const auto show = home.root.getChildFile("Played.omb");
    ASSERT_TRUE(makePatchedShow(show, 1,
                                {"INSERT INTO EventMappings(Source, Event, Action, ActionParam) "
                                 "VALUES(1, 'F9', 9, '')"}));
    ASSERT_TRUE(home.setLastShow(show));

    const auto output = runOnOwnDisplay(R"sh(
        "$0" & pid=$!
        player=$(shown "^Ombra Show Player$")
        echo "player:${player:+shown}"
        # A loaded machine may take the window's focus late and lose the key: it is
        # pressed once more (a second question is never asked while one is open).
        # Only once: the keys the keyboard lacks used to swallow the first four.
        box=
        for try in 1 2; do
            timeout 60 xdotool windowfocus --sync "$player"
            xdotool key F9
            for i in $(seq 300); do
                box=$(xdotool search --onlyvisible --name "^About to exit Ombra!$" | head -n 1)
                [ -n "$box" ] && break 2
                sleep 0.1
            done
        done
        echo "box:${box:+shown}"
        kill -0 $pid 2>/dev/null && echo "asked:running"
        [ -n "$box" ] || kill $pid
        answered "$box" Return
        ended $pid
        )sh",
                                        TestPaths::playerProgram);
    EXPECT_TRUE(output.contains("player:shown")) << output;
    EXPECT_TRUE(output.contains("box:shown")) << output;
    EXPECT_TRUE(output.contains("asked:running")) << output;
    EXPECT_FALSE(output.contains("still:running")) << output;
    EXPECT_TRUE(output.contains("exit:0")) << output;
    EXPECT_FALSE(home.root.getChildFile("run/ombra-player.socket").exists());
}
