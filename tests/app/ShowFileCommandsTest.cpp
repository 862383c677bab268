#include "app/ShowFileCommands.h"
#include "app/ShowSession.h"
#include "base/TermMsg.h"
#include "support/ShellTestSupport.h"

#include <gtest/gtest.h>

TEST(ShowFileCommands, CommandsForWindowsNotBuiltYetSaySo)
{
    TempShellHome home;
    setConsoleAttached(true);
    juce::ApplicationCommandManager manager;
    ShowFileCommands::install(manager, [] {});
    ASSERT_NE(ShowFileCommands::session(), nullptr);
    takePendingConsoleText();
    ShowFileCommands::session()->showStandaloneWindow();
    ShowFileCommands::session()->doPreferences();
    const auto logged = takePendingConsoleText();
    EXPECT_TRUE(logged.contains("The standalone export window is not available yet.")) << logged;
    EXPECT_TRUE(logged.contains("The preferences window is not available yet.")) << logged;
    ShowFileCommands::uninstall();
    EXPECT_EQ(ShowFileCommands::session(), nullptr);
}
