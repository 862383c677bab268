/*
 * Checks that the preferences window belongs to the show it was opened for. One show is created, a
 * setting is changed in its window, and the show is closed; a second show must then start without
 * that window and without the setting. The whole program session is used, so the test installs and
 * removes the global objects itself.
 */
#include "app/ShowFileCommands.h"
#include "app/ShowSession.h"
#include "database/ShowSchema.h"
#include "database/TalvoDatabase.h"
#include "database/ThingModel.h"
#include "engine/DmxEngine.h"
#include "preferences/GeneralComponent.h"
#include "preferences/PrefPanel.h"
#include "preferences/PreferencesWindow.h"
#include "support/ScriptedPrompts.h"
#include "support/ShellTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

TEST(PreferencesWithTheShow, TheWindowClosesWithItsShowAndNeverWritesIntoTheNextOne)
{
    TempShellHome home;
    ScriptedPrompts prompts;
    const auto folder = uniqueTempFolder("ombra-preferences-show");
    ASSERT_TRUE(folder.createDirectory());
    juce::ApplicationCommandManager manager;
    ShowFileCommands::install(manager, [] {});
    auto* session = ShowFileCommands::session();

    ASSERT_TRUE(ShowSchema::createNewShow(folder.getChildFile("First.omb")));
    session->doPreferences();
    auto* window = PreferencesWindow::current;
    ASSERT_NE(window, nullptr);
    auto& general = *window->getPanel().generalPage;
    general.getValue(GeneralComponent::devicesPerRow) = "7";
    juce::MessageManager::getInstance()->runDispatchLoopUntil(30);
    EXPECT_EQ(ThingModel().getIntThing("DevicesGrid", 10), 7);

    session->closeAllDocuments();
    EXPECT_EQ(PreferencesWindow::current, nullptr);

    ASSERT_TRUE(ShowSchema::createNewShow(folder.getChildFile("Second.omb")));
    // A window left open would still hold the first show's page.
    if (PreferencesWindow::current != nullptr)
    {
        PreferencesWindow::current->getPanel().generalPage->getValue(GeneralComponent::devicesPerRow) = "9";
        juce::MessageManager::getInstance()->runDispatchLoopUntil(30);
    }
    // The new show has no such row of its own, so one found here could only have come from the
    // first show's page.
    EXPECT_TRUE(ThingModel().getThings("DevicesGrid").empty());

    // The window goes before its show, and the session before the engine and the database it works
    // on. The folder comes last, once the database inside it is closed.
    PreferencesWindow::closeWithShow();
    session->closeAllDocuments();
    ShowFileCommands::uninstall();
    DmxEngine::deleteInstance();
    TalvoDatabase::deleteInstance();
    folder.deleteRecursively();
}
