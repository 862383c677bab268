/*
 * Checks that an exception thrown by guarded work ends as a console line naming the work and the
 * error, while the caller carries on. The first test calls the guard directly; the second reaches
 * it through the command manager and the menu handler. Both begin by taking the pending console
 * text and dropping it, so that the exact comparisons at the end see nothing left by earlier code.
 */
#include "app/EntryGuard.h"
#include "app/AppCommands.h"
#include "app/ShowSession.h"
#include "base/TermMsg.h"
#include "database/CppSQLite3.h"
#include "support/FakeSessionOwner.h"
#include "support/ScriptedPrompts.h"

#include <gtest/gtest.h>

#include <stdexcept>

TEST(EntryGuard, ExceptionsEndInTheConsoleNotInTheMessageLoop)
{
    takePendingConsoleText();
    EXPECT_TRUE(EntryGuard::run("Nothing", [] {}));
    EXPECT_FALSE(
        EntryGuard::run("Saving", [] { throw CppSQLite3Exception(19, "UNIQUE constraint failed"); }));
    EXPECT_FALSE(EntryGuard::run("Loading", [] { throw std::runtime_error("no memory left"); }));
    EXPECT_EQ(takePendingConsoleText(), "Error: Saving: SQLITE_CONSTRAINT[19]: UNIQUE constraint failed\n"
                                        "Error: Loading: no memory left\n");
}

// Commands and menu items are where the message loop calls the program.
TEST(EntryGuard, CommandsAndMenuItemsCatchWhatTheirWorkThrows)
{
    struct ThrowingOwner : FakeSessionOwner
    {
        void doPreferences() override { throw CppSQLite3Exception(11, "database disk image is malformed"); }
        void languageChanged() override { throw std::runtime_error("language file unreadable"); }
    } owner;
    juce::PropertySet settings;
    ShowSession session(owner, settings, juce::File::getSpecialLocation(juce::File::tempDirectory));
    juce::ApplicationCommandManager manager;
    AppCommands commands(session, manager);
    manager.registerAllCommandsForTarget(&commands);
    manager.setFirstCommandTarget(&commands);
    ScriptedPrompts prompts;
    takePendingConsoleText();

    // Passing false runs the command before the call returns, so its error is already in the
    // console text read below. The command still counts as performed although its work threw.
    EXPECT_TRUE(manager.invokeDirectly(AppCommands::preferences, false));
    commands.menuItemSelected(AppCommands::englishItem, 0);
    EXPECT_EQ(takePendingConsoleText(),
              "Error: Command: SQLITE_CORRUPT[11]: database disk image is malformed\n"
              "Error: Menu: language file unreadable\n");
    // The chosen language is in the settings even though languageChanged() threw.
    EXPECT_EQ(settings.getValue("language"), "English");
}
