#include "app/ShowFileCommands.h"
#include "app/ShowSession.h"
#include "base/TermMsg.h"
#include "support/ShellTestSupport.h"
#include "windows/Mk2ShowWindow.h"

#include <gtest/gtest.h>

TEST(ShowFileCommands, StandaloneWindowOpensOnceAndPreferencesSayTheyAreNotBuiltYet)
{
    TempShellHome home;
    setConsoleAttached(true);
    juce::ApplicationCommandManager manager;
    ShowFileCommands::install(manager, [] {});
    ASSERT_NE(ShowFileCommands::session(), nullptr);
    takePendingConsoleText();
    ShowFileCommands::session()->doPreferences();
    const auto logged = takePendingConsoleText();
    EXPECT_TRUE(logged.contains("The preferences window is not available yet.")) << logged;

    // The standalone playback window opens once and comes to the front after that.
    ShowFileCommands::session()->showStandaloneWindow();
    auto* standalone = Mk2ShowWindow::current;
    ASSERT_NE(standalone, nullptr);
    ShowFileCommands::session()->showStandaloneWindow();
    EXPECT_EQ(Mk2ShowWindow::current, standalone);
    Mk2ShowWindow::closeWithShow();
    EXPECT_EQ(Mk2ShowWindow::current, nullptr);
    ShowFileCommands::uninstall();
    EXPECT_EQ(ShowFileCommands::session(), nullptr);
}
