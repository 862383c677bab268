#include "app/AppGlobals.h"
#include "app/MainWindow.h"
#include "programmer/ProgrammerPanel.h"
#include "programmer/ProgrammerWindow.h"
#include "support/OwnDisplay.h"
#include "support/ProgramScenario.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

// `ombra Two.omb` edits a level in its programmer; then `ombra-player Two.omb` starts
// on the same show. The player's open deletes only the editing copies no running
// program owns, so ombra's copy stays and its next line works. `ombra` is the real
// program in this process, the player a real process of its own.
TEST(TwoProgramsOnOneShow, ThePlayersOpenLeavesTheOtherProgramsEditingCopy)
{
    ProgramScenario program;
    const auto show = program.makeShow("Two.omb");
    program.start(show);
    ASSERT_EQ(program.openShowPath(), show.getFullPathName());
    const ProgrammerContentsDropped dropContents;
    mainWindow->getButton(MainWindow::devicesSlot).setToggleState(true, juce::sendNotificationSync);
    ASSERT_TRUE(program.typeLine("1 @ 60"));
    ASSERT_TRUE(program.dmx.waitForChannel(1, 153)); // 60 % of 255
    const auto copies = "SELECT count(*) FROM Looks WHERE IsTemp=1";
    ASSERT_EQ(ProgramScenario::valueOf(show, copies), "1");

    const auto output = runOnOwnDisplay(R"sh(
        "$0" "$1" & pid=$!
        player=$(shown "^Ombra Show Player$")
        echo "player:${player:+shown} (${SECONDS} s)"
        kill $pid
        wait $pid
        )sh",
                                        TestPaths::playerProgram, {show.getFullPathName()});
    ASSERT_TRUE(output.contains("player:shown")) << output;
    EXPECT_EQ(ProgramScenario::valueOf(show, copies), "1");

    program.answerBoxesUntilQuiet(juce::KeyPress(juce::KeyPress::returnKey));
    ASSERT_TRUE(program.typeLine("1 @ 30"));
    ASSERT_TRUE(program.runSteps());
    for (const auto& box : program.boxes())
        ADD_FAILURE() << box.title << ": " << box.text;
    EXPECT_TRUE(program.dmx.waitForChannel(1, 76)); // 30 % of 255
}
