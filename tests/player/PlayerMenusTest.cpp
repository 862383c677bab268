/*
 * Starts the player on a newly made show and checks the menus from both sides: the bar component
 * in the Show Player window must be visible, and the shell's menu model must supply exactly the
 * expected names and items.
 */
#include "app/AppGlobals.h"
#include "app/MainWindow.h"
#include "app/TalvoProApp.h"
#include "app/WindowPointers.h"
#include "support/ProgramScenario.h"

#include <gtest/gtest.h>

namespace
{
juce::StringArray itemTexts(const juce::PopupMenu& menu)
{
    juce::StringArray texts;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        texts.add(it.getItem().text);
    return texts;
}
} // namespace

// The player shows only its Show Player window, so File › Exit and Help › About are
// in that window's menu bar.
TEST(PlayerMenus, FileAndHelpAreOnTheShowPlayerWindow)
{
    ProgramScenario program;
    const auto show = program.makeShow("Played.omb");
    program.startPlayerOn(show);
    ASSERT_EQ(program.openShowPath(), show.getFullPathName());
    // A global pointer, checked before the lines below go through it.
    ASSERT_NE(showControlWindow, nullptr);
    ASSERT_TRUE(showControlWindow->isVisible());
    EXPECT_EQ(showControlWindow->getName(), "Ombra Show Player");

    auto* bar = showControlWindow->getMenuBarComponent();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    // A visible component can still have no height, so both are checked.
    EXPECT_GT(bar->getHeight(), 0);
    auto* model = AppShell::menuModel();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->getMenuBarNames(), juce::StringArray({"File", "Help"}));
    // The index follows the order of the names above: 0 is File, 1 is Help.
    EXPECT_EQ(itemTexts(model->getMenuForIndex(0, "File")), juce::StringArray({"Exit..."}));
    EXPECT_EQ(itemTexts(model->getMenuForIndex(1, "Help")), juce::StringArray({"About..."}));
}
