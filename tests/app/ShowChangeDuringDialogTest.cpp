#include "app/AppGlobals.h"
#include "app/MainWindow.h"
#include "app/ShowFileCommands.h"
#include "app/ShowSession.h"
#include "app/WindowPointers.h"
#include "preferences/ControllerComponent.h"
#include "preferences/HardwareComponent.h"
#include "preferences/HwEditWindow.h"
#include "preferences/LearnWindow.h"
#include "preferences/PrefPanel.h"
#include "preferences/PreferencesWindow.h"
#include "showcontrol/ShowControlPanel.h"
#include "showcontrol/ShowControlWindow.h"
#include "support/ProgramScenario.h"
#include "ui/EventWindow.h"

#include <gtest/gtest.h>

namespace
{
// What a dialog may write: the shows' output rows, remote mappings, triggers and the
// event buttons' page names.
juce::String rowsOf(const juce::File& show)
{
    return ProgramScenario::valueOf(
        show, "SELECT (SELECT group_concat(Value, ';') FROM Things WHERE Name='DmxOutput') || ' / ' || "
              "(SELECT count(*) FROM EventMappings) || ' / ' || (SELECT count(*) FROM Triggers) || ' / ' || "
              "(SELECT ifnull(group_concat(Identifier || '=' || Value, ';'), '') FROM Things "
              "WHERE Name='BtnTabName')");
}

// Opens the event buttons' page-name box for the second page, as a right click on
// its tab does.
void renameSecondButtonPage(ProgramScenario&)
{
    if (showControlWindow == nullptr)
        mainWindow->toggleWindow(9);
    auto& buttons = dynamic_cast<ShowControlWindow*>(showControlWindow)->getPanel().getButtons();
    buttons.popupMenuClickOnTab(1, buttons.getTabNames()[1]);
}

template <typename T> T* modalOf()
{
    return dynamic_cast<T*>(ProgramScenario::modalComponent());
}

PrefPanel& preferences()
{
    if (PreferencesWindow::current == nullptr)
        ShowFileCommands::session()->doPreferences();
    return PreferencesWindow::current->getPanel();
}

// How one kind of dialog is opened (a step that runs its modal loop), what the user
// does in it once the other show has been asked for, and how it ends.
struct DialogCase
{
    const char* what;
    std::function<void(ProgramScenario&)> open;
    std::function<bool()> isUp;
    std::function<void(ProgramScenario&)> useAndClose;
    // The rows its own show has afterwards; empty: as before.
    std::function<juce::String(const juce::String& before, int listenerPort)> ownRowsAfter;
};
} // namespace

// A second launch arrives while a dialog of the open show runs its modal loop: the
// show changes only once the dialog has ended, what the dialog wrote went into its own
// show, and the next show's rows are as they were.
TEST(SecondLaunch, WaitsUntilTheOpenShowsDialogHasEnded)
{
    ProgramScenario program;
    const juce::File shows[] = {program.makeShow("First.omb"), program.makeShow("Second.omb")};
    program.start(shows[0]);
    ASSERT_EQ(program.openShowPath(), shows[0].getFullPathName());

    const DialogCase cases[] = {
        {"the DMX output editor of the preferences",
         [](ProgramScenario&) { preferences().hardwarePage->editLine(0); },
         [] { return modalOf<HwEditWindow>() != nullptr; },
         [](ProgramScenario& p)
         {
             auto* editor = modalOf<HwEditWindow>();
             editor->udpPort = 7001;
             // The field writes its record once the value's change has arrived.
             p.step(
                 [] {
                     return rowsOf(juce::File(ShowFileCommands::session()->getCurrentShowPath()))
                         .contains("|7001|");
                 });
             p.step(
                 [editor]
                 {
                     ProgramScenario::closeWindow(*editor);
                     return true;
                 });
         },
         [](const juce::String& before, int port)
         { return before.replace("|" + juce::String(port) + "|", "|7001|"); }},
        {"the remote-control learn dialog and its action question",
         [](ProgramScenario&)
         {
             auto& panel = preferences();
             panel.setCurrentTabIndex(3); // "Remote Control"
             ProgramScenario::click(*panel.controllerPage->addBtnCC);
         },
         [] { return modalOf<LearnWindow>() != nullptr; },
         [](ProgramScenario& p)
         {
             ProgramScenario::pressKey(juce::KeyPress('k'));
             // The learned key asks for its action; OK stores the mapping.
             p.step([] { return modalOf<LearnWindow>() == nullptr; });
             p.pressOnNextBox(juce::KeyPress(juce::KeyPress::returnKey));
         },
         [](const juce::String& before, int)
         {
             auto parts = juce::StringArray::fromTokens(before, " / ", "");
             parts.removeEmptyStrings();
             return parts[0] + " / " + juce::String(parts[1].getIntValue() + 1) + " / " + parts[2] + " / " +
                    parts[3];
         }},
        {"show control's trigger dialog",
         [](ProgramScenario&)
         {
             if (showControlWindow == nullptr)
                 mainWindow->toggleWindow(9);
             auto& prefs = dynamic_cast<ShowControlWindow*>(showControlWindow)->getPanel().getPrefs();
             prefs.buttonClicked(&prefs.triggerButton);
         },
         [] { return modalOf<EventWindow>() != nullptr; },
         [](ProgramScenario&) { ProgramScenario::closeWindow(*modalOf<EventWindow>()); }, nullptr},
        {"the page-name box of the event buttons, answered with a name", renameSecondButtonPage,
         [] { return modalOf<juce::AlertWindow>() != nullptr; },
         [](ProgramScenario&)
         {
             modalOf<juce::AlertWindow>()->getTextEditor("Tab name")->setText("Encore");
             ProgramScenario::pressKey(juce::KeyPress(juce::KeyPress::returnKey));
         },
         [](const juce::String& before, int) { return before + "1=Encore"; }},
        {"the page-name box of the event buttons, answered with Escape", renameSecondButtonPage,
         [] { return modalOf<juce::AlertWindow>() != nullptr; },
         [](ProgramScenario&)
         {
             modalOf<juce::AlertWindow>()->getTextEditor("Tab name")->setText("Not this");
             ProgramScenario::pressKey(juce::KeyPress(juce::KeyPress::escapeKey));
         },
         nullptr},
        {"a question box", [](ProgramScenario&) { MainWindow::doResetWindows(); },
         [] { return modalOf<juce::AlertWindow>() != nullptr; },
         [](ProgramScenario&) { ProgramScenario::closeWindow(*modalOf<juce::AlertWindow>()); }, nullptr},
        // A dismissed box's loop goes on dispatching until it returns; on a busy machine
        // that may take longer than a show change waits for a quiet moment.
        {"a question box answered with Escape whose loop is slow to end",
         [](ProgramScenario&) { MainWindow::doResetWindows(); },
         [] { return modalOf<juce::AlertWindow>() != nullptr; },
         [](ProgramScenario&)
         {
             juce::MessageManager::callAsync(
                 [] { juce::MessageManager::getInstance()->runDispatchLoopUntil(600); });
             ProgramScenario::pressKey(juce::KeyPress(juce::KeyPress::escapeKey));
         },
         nullptr},
    };

    int current = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto& own = shows[current];
        const auto& next = shows[1 - current];
        const auto ownBefore = rowsOf(own), nextBefore = rowsOf(next);
        const auto consoleBefore = program.consoleText().length();
        bool endedWithOwnShowOpen = false;

        program.step(
            [&]
            {
                c.open(program);
                // Back from the dialog's modal loop, before the message loop runs again.
                endedWithOwnShowOpen = program.openShowPath() == own.getFullPathName();
                return true;
            });
        program.step(c.isUp);
        program.step([&] { return program.secondLaunch(next); });
        program.step(
            [&]
            {
                return program.consoleText()
                    .substring(consoleBefore)
                    .contains("this show opens when it has closed: " + next.getFullPathName());
            },
            10000);
        program.step(
            [&]
            {
                EXPECT_EQ(program.openShowPath(), own.getFullPathName())
                    << "the show changed under the dialog";
                c.useAndClose(program);
                return true;
            });
        ASSERT_TRUE(program.runSteps());
        EXPECT_TRUE(endedWithOwnShowOpen) << program.consoleText().substring(consoleBefore);
        EXPECT_TRUE(program.runUntil([&] { return program.openShowPath() == next.getFullPathName(); }))
            << program.consoleText();

        EXPECT_EQ(rowsOf(own), c.ownRowsAfter ? c.ownRowsAfter(ownBefore, program.dmx.port()) : ownBefore);
        EXPECT_EQ(rowsOf(next), nextBefore);
        current = 1 - current;
    }
}
