#include "app/AppGlobals.h"
#include "app/MainWindow.h"
#include "app/WindowPointers.h"
#include "support/ProgramScenario.h"
#include "support/UnwritablePath.h"

#include <gtest/gtest.h>

// A show that can't be written, opened in the program, then the programmer opened on
// it (which writes its editing copy into the show): one box says why, in words, and
// no other box comes, neither for the show's own writes nor for the programmer's.
TEST(ShowNotWritable, OpeningTheShowAndTheProgrammerSaysOnceWhy)
{
    const auto escape = juce::KeyPress(juce::KeyPress::escapeKey);
    for (const auto& c : unwritableShows)
    {
        SCOPED_TRACE(c.what);
        ProgramScenario program;
        const auto shows = program.home.root.getChildFile("Shows");
        ASSERT_TRUE(shows.createDirectory());
        const auto show = shows.getChildFile("Locked.omb");
        ASSERT_TRUE(program.makeShow("Locked.omb").moveFileTo(show));
        const UnwritablePath locked(c.folderLocked ? shows : show);
        if (!locked.works())
            GTEST_SKIP() << "this file system lets a " << c.what << " be written";

        program.pressOnNextBox(escape);
        program.answerBoxesUntilQuiet(escape, 1000);
        program.start(show);
        ASSERT_TRUE(program.runSteps());
        ASSERT_EQ(program.openShowPath(), show.getFullPathName()) << program.consoleText();
        ASSERT_NE(mainWindow, nullptr);

        program.step(
            [&]
            {
                ProgramScenario::click(mainWindow->getButton(MainWindow::programmerSlot));
                return true;
            });
        program.answerBoxesUntilQuiet(escape, 1000);
        ASSERT_TRUE(program.runSteps());
        EXPECT_NE(programmerWindow, nullptr);

        ASSERT_EQ(program.boxes().size(), 1u);
        EXPECT_EQ(program.boxes()[0].title, "Show can't be saved");
        // The box's label carries its title first.
        EXPECT_TRUE(program.boxes()[0].text.endsWith(
            "Changes to this show can't be saved: " + juce::String(c.why) +
            ". Use \"Save show as...\" in the File menu to keep the show in a new file."))
            << program.boxes()[0].text;
    }
}
