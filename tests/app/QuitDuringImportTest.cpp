#include "app/AppCommands.h"
#include "app/AppGlobals.h"
#include "app/MainWindow.h"
#include "app/TalvoProApp.h"
#include "app/WindowPointers.h"
#include "fixtures/FixtureImport.h"
#include "programmer/ProgrammerPanel.h"
#include "programmer/ProgrammerWindow.h"
#include "support/ProgramScenario.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
struct QuitPath
{
    const char* how;
    bool player;
    std::function<void(ProgramScenario&)> quit;
    const char* question; // asked when no import runs
};

// Exit from ombra's menu is refused by its command guard, in its own words.
const char* const importLine = "[Show] A fixture import is running: ";
} // namespace

// A fixture import's window and its caller sit on the message thread's stack, writing
// into the open show: every way of quitting either program stops before its question
// while it runs, and closes nothing. Without an import the question comes ("No" here).
TEST(QuitDuringImport, EveryQuitPathWaitsForTheImport)
{
    const QuitPath paths[] = {
        {"ombra, the system asks", false, [](ProgramScenario& p) { p.app().systemRequestedQuit(); },
         "Really close OMBRA?"},
        {"ombra, File > Exit", false,
         [](ProgramScenario&) { commandManager->invokeDirectly(AppCommands::exitProgram, false); },
         "Really close OMBRA?"},
        {"ombra, main window's close button", false,
         [](ProgramScenario&) { ProgramScenario::closeWindow(*mainWindow); }, "Really close OMBRA?"},
        {"ombra-player, the system asks", true, [](ProgramScenario& p) { p.app().systemRequestedQuit(); },
         "About to exit Ombra!"},
        {"ombra-player, File > Exit", true,
         [](ProgramScenario&) { commandManager->invokeDirectly(AppCommands::exitProgram, false); },
         "About to exit Ombra!"},
        {"ombra-player, Show Player's close button", true,
         [](ProgramScenario&) { ProgramScenario::closeWindow(*showControlWindow); }, "About to exit Ombra!"},
    };
    for (const auto& path : paths)
        for (const bool importing : {true, false})
        {
            SCOPED_TRACE(juce::String(path.how) + (importing ? ", import running" : ", no import"));
            ProgramScenario program;
            const auto show = program.makeShow("Quit.omb");
            if (path.player)
                program.startPlayerOn(show);
            else
                program.start(show);
            ASSERT_EQ(program.openShowPath(), show.getFullPathName());
            const ProgrammerContentsDropped dropContents;
            if (!path.player)
                mainWindow->toggleWindow(5); // its layer makes quitting ask
            const auto consoleBefore = ProgramScenario::consoleText();

            program.step(
                [&]
                {
                    std::optional<FixtureImport::BusyScope> import;
                    if (importing)
                        import.emplace();
                    path.quit(program);
                    return true;
                });
            if (!importing)
                program.pressOnNextBox(juce::KeyPress(juce::KeyPress::escapeKey));
            ASSERT_TRUE(program.runSteps());
            pumpMessages(100);

            juce::StringArray titles;
            for (const auto& box : program.boxes())
                titles.add(box.title);
            EXPECT_EQ(titles, importing ? juce::StringArray() : juce::StringArray(path.question));
            EXPECT_EQ(ProgramScenario::consoleText().substring(consoleBefore.length()).contains(importLine),
                      importing);
            EXPECT_NE(mainWindow, nullptr);
            EXPECT_EQ(program.openShowPath(), show.getFullPathName());
            EXPECT_FALSE(juce::MessageManager::getInstance()->hasStopMessageBeenSent());
        }
}

// The player left without a show ends, but not under an import's window: it ends once
// the import is over.
TEST(QuitDuringImport, ThePlayerWithoutAShowEndsOnceTheImportIsOver)
{
    ProgramScenario program;
    const auto show = program.makeShow("Quit.omb");
    program.startPlayerOn(show);
    ASSERT_EQ(program.openShowPath(), show.getFullPathName());
    mainWindow->closeAllDocuments();
    ASSERT_TRUE(program.openShowPath().isEmpty());
    {
        const FixtureImport::BusyScope import;
        AppShell::endPlayerIfNoShow();
        pumpMessages(600);
        EXPECT_NE(mainWindow, nullptr);
        EXPECT_FALSE(juce::MessageManager::getInstance()->hasStopMessageBeenSent());
    }
    EXPECT_TRUE(program.runUntil([] { return mainWindow == nullptr; }));
}
