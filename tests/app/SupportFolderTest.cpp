/*
 * Prepares the support folder twice in one test home: the first run must install the starter
 * files, the second must spare an edited library.
 */
#include "app/TalvoProApp.h"
#include "support/ShellTestSupport.h"

#include <gtest/gtest.h>

TEST(SupportFolder, NewUserGetsTheStarterLibraryAndALaterStartKeepsTheUsers)
{
    TempShellHome home;
    AppShell::prepareSupportFolder();
    const auto support = home.supportFolder();
    EXPECT_TRUE(support.getChildFile("Macros/System/Startup.py").existsAsFile());

    const auto library = support.getChildFile("Fixtures.omb");
    ASSERT_TRUE(library.existsAsFile());
    EXPECT_GT(library.getSize(), 0);
    // Unlike the starter content, so overwriting it would show below.
    library.replaceWithText("user's library");
    AppShell::prepareSupportFolder();
    EXPECT_EQ(library.loadFileAsString(), "user's library");
}
