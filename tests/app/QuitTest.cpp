#include "support/OwnDisplay.h"
#include "support/PatchedShow.h"
#include "support/ShellTestSupport.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

namespace
{
// Steps the scripts below share: $main is the main window of `ombra` with its show
// open. Its Programmer button opens the programmer, whose layer makes quitting ask.
const juce::String openProgrammer = R"sh(
        sized "$main" 1000 400
        programmer=$(clicked "$main" 350 73 "Programmer\]")
        echo "programmer:${programmer:+shown}"
)sh";

// File › Exit… from the menu bar at the top of $1's content: Exit is the menu's
// last item. A window still settling (the player goes full screen), or a slow build,
// may miss a click: the menu is opened and Exit clicked again until the box named $2
// shows.
const juce::String chooseExit = R"sh(
        menu=
        for try in 1 2 3 4 5; do
            clickAt "$1" 20 36
            for i in $(seq 60); do
                menu=$(xdotool search --onlyvisible --name "^menu$" | head -n 1)
                [ -n "$menu" ] && break
                sleep 0.1
            done
            [ -n "$menu" ] || continue
            echo "menu:shown"
            sleep 0.5
            menuHeight=$(xdotool getwindowgeometry "$menu" | sed -n 's/.*Geometry: [0-9]*x//p')
            xdotool mousemove --window "$menu" 30 $((menuHeight - 12))
            sleep 0.3
            xdotool mousedown 1 sleep 0.05 mouseup 1
            for i in $(seq 100); do
                [ -n "$(xdotool search --onlyvisible --name "$2" | head -n 1)" ] && break 2
                sleep 0.1
            done
        done
)sh";

struct QuitCase
{
    const char* how;
    const char* program;
    const char* socketName;
    juce::String script;
};

// Each way a test of its own: a sanitizer's build on a loaded machine takes a good
// part of a test's time limit for one of them.
const std::vector<QuitCase>& quitCases()
{
    static const std::vector<QuitCase> cases = {
        {"ombra, File > Exit, Yes", TestPaths::program, "ombra",
         R"sh(
        main=$(shown "^Ombra \| ")
        echo "window:${main:+shown}")sh" +
             openProgrammer + "choose() {" + chooseExit + "}\n" + R"sh(
        choose "$main" "^Really close OMBRA\?$"
        box=$(shown "^Really close OMBRA\?$")
        echo "box:${box:+shown}"
        answered "$box" Return
        )sh"},
        {"ombra, close button, Yes", TestPaths::program, "ombra",
         R"sh(
        main=$(shown "^Ombra \| ")
        echo "window:${main:+shown}")sh" +
             openProgrammer + R"sh(
        width=$(xdotool getwindowgeometry "$main" | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p')
        # The programmer may lie over the title bar's buttons.
        xdotool windowraise "$main"
        sleep 0.5
        clickAt "$main" $((width - 10)) 10
        box=$(shown "^Really close OMBRA\?$")
        echo "box:${box:+shown}"
        answered "$box" Return
        )sh"},
        {"ombra-player, File > Exit, Yes", TestPaths::playerProgram, "ombra-player",
         R"sh(
        player=$(shown "^Ombra Show Player$")
        echo "window:${player:+shown}"
        echo "programmer:shown"
        choose() {)sh" +
             chooseExit + R"sh(}
        choose "$player" "^About to exit Ombra!$"
        box=$(shown "^About to exit Ombra!$")
        echo "box:${box:+shown}"
        answered "$box" Return
        )sh"},
    };
    return cases;
}

class Quit : public ::testing::TestWithParam<size_t>
{
};
} // namespace

// However the user quits, once the question is answered the process ends: it gives
// up its single-instance socket, so that the next launch starts afresh.
TEST_P(Quit, EveryWayOfQuittingEndsTheProcess)
{
    const auto& c = quitCases()[GetParam()];
    SCOPED_TRACE(c.how);
    TempShellHome home;
    const auto show = home.root.getChildFile("Quit.omb");
    ASSERT_TRUE(makePatchedShow(show, 4));
    ASSERT_TRUE(home.setLastShow(show));

    const auto output = runOnOwnDisplay("\"$0\" & pid=$!\n" + c.script + R"sh(
    ended $pid
    [ -S "$XDG_RUNTIME_DIR/$1.socket" ] && echo "socket:left"
    )sh",
                                        c.program, {c.socketName});
    EXPECT_TRUE(output.contains("window:shown")) << output;
    EXPECT_TRUE(output.contains("programmer:shown")) << output;
    EXPECT_TRUE(output.contains("box:shown")) << output;
    EXPECT_FALSE(output.contains("still:running")) << output;
    EXPECT_TRUE(output.contains("exit:0")) << output;
    EXPECT_FALSE(output.contains("socket:left")) << output;
}

namespace
{
std::string wayName(const ::testing::TestParamInfo<size_t>& info)
{
    return juce::String(quitCases()[info.param].how)
        .retainCharacters("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ")
        .toStdString();
}
} // namespace

INSTANTIATE_TEST_SUITE_P(Ways, Quit, ::testing::Range<size_t>(0, 3), wayName);
