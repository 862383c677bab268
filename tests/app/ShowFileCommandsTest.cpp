/*
 * Installs the file commands and checks, with no show open, that the preferences give a box and no
 * window, that asking twice for the standalone window yields one window, and that uninstalling
 * drops the session.
 */
#include "app/ShowFileCommands.h"
#include "app/ShowSession.h"
#include "base/TermMsg.h"
#include "preferences/PreferencesWindow.h"
#include "support/ScriptedPrompts.h"
#include "support/ShellTestSupport.h"
#include "windows/Mk2ShowWindow.h"

#include <gtest/gtest.h>

TEST(ShowFileCommands, StandaloneWindowOpensOnceAndPreferencesNeedAShow)
{
    TempShellHome home;
    ScriptedPrompts prompts;
    juce::ApplicationCommandManager manager;
    ShowFileCommands::install(manager, [] {});
    ASSERT_NE(ShowFileCommands::session(), nullptr);
    ShowFileCommands::session()->doPreferences();
    EXPECT_EQ(PreferencesWindow::current, nullptr);
    ASSERT_EQ(prompts.count(), 1u);
    EXPECT_EQ(prompts.requests()[0].title, "No show found!");

    // The standalone playback window opens once and comes to the front after that.
    ShowFileCommands::session()->showStandaloneWindow();
    // Kept to compare pointers: the second call below must leave this same window in place and not
    // build another.
    auto* standalone = Mk2ShowWindow::current;
    ASSERT_NE(standalone, nullptr);
    ShowFileCommands::session()->showStandaloneWindow();
    EXPECT_EQ(Mk2ShowWindow::current, standalone);
    Mk2ShowWindow::closeWithShow();
    EXPECT_EQ(Mk2ShowWindow::current, nullptr);
    ShowFileCommands::uninstall();
    EXPECT_EQ(ShowFileCommands::session(), nullptr);
}
