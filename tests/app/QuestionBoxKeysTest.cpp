/*
 * Drives the running program through its question boxes and checks what each answer leaves behind.
 * A scenario makes show files, starts the program or the player on one, and queues a step that
 * raises a question. The key or the closing of the box is arranged before the steps run, because
 * the box holds the step until it is answered. Afterwards the tests compare the recorded boxes,
 * the window globals and values read straight from the show files.
 */
#include "app/AppGlobals.h"
#include "app/MainWindow.h"
#include "app/WindowPointers.h"
#include "player/PlayerApp.h"
#include "programmer/ProgrammerPanel.h"
#include "programmer/ProgrammerWindow.h"
#include "support/ProgramScenario.h"
#include "support/TestSupport.h"
#include "windows/PatchWindow.h"
#include "windows/PatchedFixturesTbl.h"

#include <gtest/gtest.h>

namespace
{
const auto escape = juce::KeyPress(juce::KeyPress::escapeKey);
const auto returnKey = juce::KeyPress(juce::KeyPress::returnKey);

// An upgradable show of the previous version: what version 11 added is not there yet.
void makeVersion10(const juce::File& show)
{
    // The columns go and the version number changes together, so that the file has the shape its
    // stored version claims.
    ProgramScenario::execOn(show, "ALTER TABLE ShowControls DROP COLUMN Momentary;"
                                  "ALTER TABLE ShowControls DROP COLUMN Override;"
                                  "UPDATE Things SET Value='10' WHERE Name='SchemaVersion';");
}

juce::String schemaVersion(const juce::File& show)
{
    return ProgramScenario::valueOf(show, "SELECT Value FROM Things WHERE Name='SchemaVersion'");
}
} // namespace

// The program's questions answered from the keyboard, or closed from the title bar:
// Escape and closing give the answer that changes nothing, Return the first button.
TEST(QuestionBoxKeys, EscapeAndClosingChangeNothingReturnTakesTheFirstButton)
{
    ProgramScenario program;
    const auto show = program.makeShow("Show.omb");
    const auto oldShow = program.makeShow("Old.omb");
    const auto oldShowForReturn = program.makeShow("Old2.omb");
    // Two old shows are needed: the one declined with Escape must still be at version 10
    // afterwards, while the other is really upgraded by Return.
    makeVersion10(oldShow);
    makeVersion10(oldShowForReturn);
    program.start(show);
    ASSERT_EQ(program.openShowPath(), show.getFullPathName());

    const juce::Rectangle<int> movedTo(333, 222, 700, 500);
    // Counts the rows in the show file itself, not in the table on screen, and gives the count as
    // text, hence the comparison with "1".
    auto fixtures = [&] { return ProgramScenario::valueOf(show, "SELECT count(*) FROM PatchedFixtures"); };

    struct Case
    {
        const char* what;
        const char* title;
        std::optional<juce::KeyPress> key; // none: closed from its title bar
        std::function<void()> ask;         // a step; the box runs inside it
        std::function<bool()> changedNothing;
    };
    // The cases share one program and run in this order, so windows opened by one may still be
    // there for the next.
    const Case cases[] = {
        {"Reset window layout, Escape", "Reset window layout", escape,
         [&]
         {
             mainWindow->setBounds(movedTo);
             MainWindow::doResetWindows();
         },
         [&] { return mainWindow->getBounds() == movedTo; }},
        {"Reset window layout, closed", "Reset window layout", std::nullopt,
         [&]
         {
             mainWindow->setBounds(movedTo);
             MainWindow::doResetWindows();
         },
         [&] { return mainWindow->getBounds() == movedTo; }},
        {"Delete patched fixtures, Escape", "Delete patched fixtures", escape,
         [&]
         {
             // Toggled only when there is no window yet: a second toggle would not be a request to
             // open it. The cast below needs the window to exist.
             if (patchWindow == nullptr)
                 mainWindow->toggleWindow(7);
             auto& table = dynamic_cast<PatchWindow*>(patchWindow)->getTable();
             table.getTableBox().selectRow(0);
             ProgramScenario::click(table.getDeleteButton());
         },
         [&] { return fixtures() == "1"; }},
        {"Upgrade show, Escape", "Upgrade show", escape, [&] { program.secondLaunch(oldShow); },
         [&] {
             return schemaVersion(oldShow) == "10" &&
                    !juce::File(oldShow.getFullPathName() + ".backup").exists();
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Boxes add up over the cases, so each case counts from its own start: with two recorded
        // before it, a case must end with exactly three.
        const auto boxesBefore = program.boxes().size();
        program.step(
            [&]
            {
                c.ask();
                return true;
            });
        // Arranged before runSteps, since the step does not return while its box is open.
        if (c.key)
            program.pressOnNextBox(*c.key);
        else
            program.closeNextBox();
        ASSERT_TRUE(program.runSteps());
        // Fatal on a mismatch, which also keeps back() off an empty list. A second box following
        // the answer would fail here too.
        ASSERT_EQ(program.boxes().size(), boxesBefore + 1);
        EXPECT_EQ(program.boxes().back().title, c.title);
        pumpMessages(50); // anything the answer started by message
        EXPECT_TRUE(c.changedNothing());
    }

    // Return on the same question upgrades.
    program.pressOnNextBox(returnKey);
    ASSERT_TRUE(program.secondLaunch(oldShowForReturn));
    // The launch returning does not mean that the show is open yet, so the path is waited for.
    EXPECT_TRUE(
        program.runUntil([&] { return program.openShowPath() == oldShowForReturn.getFullPathName(); }))
        << program.consoleText();
    EXPECT_EQ(program.boxes().back().title, "Upgrade show");
    EXPECT_EQ(program.boxes().back().buttons, juce::StringArray({"Upgrade Show", "Cancel"}));
    // Compared with the old number and not with a new one, so the test holds when the schema
    // version rises again.
    EXPECT_NE(schemaVersion(oldShowForReturn), "10");
}

// Every button of the unsaved-programmer question changes something: Escape keeps the
// edits and the window.
TEST(QuestionBoxKeys, EscapeOnTheUnsavedProgrammerQuestionKeepsTheContents)
{
    ProgramScenario program;
    const auto show = program.makeShow("Show.omb");
    program.start(show);
    ASSERT_EQ(program.openShowPath(), show.getFullPathName());

    // Looks the panel up through the global at each call and does not check for null, so it may be
    // used only while the programmer window exists.
    auto panel = [] { return &dynamic_cast<ProgrammerWindow*>(programmerWindow)->getPanel(); };
    program.step(
        [&]
        {
            mainWindow->createProgrammerWindow(-1);
            // Marks the contents as modified without storing anything, so that closing the window
            // has something to ask about.
            panel()->contentsChanged();
            programmerWindow->closeButtonPressed();
            return true;
        });
    program.pressOnNextBox(escape);
    ASSERT_TRUE(program.runSteps());
    ASSERT_EQ(program.boxes().size(), 1u);
    EXPECT_EQ(program.boxes()[0].title, "Programmer contents not yet saved");
    // Gives a close that was only posted as a message the time to happen before the window is
    // checked.
    pumpMessages(50);
    ASSERT_NE(programmerWindow, nullptr);
    EXPECT_TRUE(panel()->isModified());
    panel()->reset(); // nothing left to ask about when the program ends
}

// The player's quit question: Escape keeps it playing.
TEST(QuestionBoxKeys, EscapeOnThePlayersQuitQuestionKeepsItPlaying)
{
    ProgramScenario program;
    const auto show = program.makeShow("Played.omb");
    program.startPlayerOn(show);
    ASSERT_EQ(program.openShowPath(), show.getFullPathName());

    program.step(
        [&]
        {
            program.app().systemRequestedQuit();
            return true;
        });
    program.pressOnNextBox(escape);
    ASSERT_TRUE(program.runSteps());
    ASSERT_EQ(program.boxes().size(), 1u);
    EXPECT_EQ(program.boxes()[0].title, "About to exit Ombra!");
    EXPECT_NE(mainWindow, nullptr);
    EXPECT_EQ(program.openShowPath(), show.getFullPathName());
    // JUCE sets this flag when the message loop is told to stop, so it shows a quit under way even
    // while the window still exists.
    EXPECT_FALSE(juce::MessageManager::getInstance()->hasStopMessageBeenSent());
}
