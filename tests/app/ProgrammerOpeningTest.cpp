#include "app/AppGlobals.h"
#include "app/LibraryWindowLinks.h"
#include "app/MainWindow.h"
#include "app/TalvoProApp.h"
#include "app/WindowPointers.h"
#include "base/TermMsg.h"
#include "database/LookModel.h"
#include "database/PatchedFixtureModel.h"
#include "engine/DmxEngine.h"
#include "fixtures/FixtureLibraryTestSupport.h"
#include "fixtures/FixtureProxyFactory.h"
#include "programmer/ProgrammerPanel.h"
#include "programmer/ProgrammerWindow.h"
#include "scripting/PythonEngine.h"
#include "support/ShellTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// The shell on a show that the test made: nothing is opened or torn down by it.
struct ShowSubsystems : AppSubsystems
{
    bool showIsOpen() override { return true; }
    int engineLayerCount() override { return 0; }
    void closeAllDocuments() override {}
    void startWingDriver() override {}
    void stopEngineThread(int) override {}
    void deleteScriptEngine() override {}
    void deleteDmxEngine() override {}
    void deleteWingDriver() override {}
    void deleteShowDatabase() override {}
    void deleteFixtureProxies() override {}
};

class ProgrammerOpeningTest : public StarterLibraryTest
{
protected:
    void SetUp() override
    {
        StarterLibraryTest::SetUp();
        PatchedFixtureModel p;
        p.createPatchedFixture(9000101, 0, 0, 1, "Dimmer 1");
        FixtureProxyFactory::getInstance()->initialiseFactory();
        for (const char* name : {"First", "Second"})
        {
            LookModel look;
            ASSERT_TRUE(look.createLook(name, "", false, -1));
            looks.push_back(look.id);
        }
        ConsoleLog::resetForTesting();
        setConsoleAttached(true);
        SnapWindow::userAreaProvider = [] { return juce::Rectangle<int>(0, 25, 1920, 1055); };
        AppShell::startUp(nullptr, false, &subsystems);
        ASSERT_NE(mainWindow, nullptr);
    }
    void TearDown() override
    {
        if (mainWindow != nullptr)
            AppShell::quitRequested();
        AppShell::shutdown();
        SnapWindow::userAreaProvider = nullptr;
        ConsoleLog::resetForTesting();
        PythonEngine::deleteInstance();
        FixtureProxyFactory::deleteInstance();
        DmxEngine::deleteInstance();
        StarterLibraryTest::TearDown();
    }
    juce::TextButton& button() { return mainWindow->getButton(MainWindow::programmerSlot); }

    TempShellHome home;
    ShowSubsystems subsystems;
    LibraryWindowLinks links;
    std::vector<int> looks;
};
} // namespace

TEST_F(ProgrammerOpeningTest, TheLibraryOpensALookAndAnOpenProgrammerAsksBeforeLoadingAnother)
{
    links.openLook(looks[0]);
    auto* window = ProgrammerWindow::current();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(programmerWindow, window);
    EXPECT_TRUE(button().getToggleState());
    auto& panel = window->getPanel();
    EXPECT_EQ(panel.getLookId(), looks[0]);

    // Unchanged contents give way at once.
    links.openLook(looks[1]);
    EXPECT_EQ(prompts.count(), 0u);
    EXPECT_EQ(panel.getLookId(), looks[1]);

    panel.contentsChanged();
    prompts.queueAnswer(2); // Cancel
    links.openLook(looks[0]);
    EXPECT_EQ(panel.getLookId(), looks[1]);
    EXPECT_TRUE(panel.isModified());
    prompts.queueAnswer(1); // No
    links.openLook(looks[0]);
    EXPECT_EQ(ProgrammerWindow::current(), window);
    EXPECT_EQ(panel.getLookId(), looks[0]);
    EXPECT_EQ(count("SELECT count(*) FROM Looks WHERE IsTemp=1"), 1);
}

TEST_F(ProgrammerOpeningTest, TheProgrammerButtonAsksBeforeClosingAndCancelKeepsTheWindow)
{
    EXPECT_TRUE(button().isEnabled());
    button().setToggleState(true, juce::sendNotificationSync);
    auto* window = ProgrammerWindow::current();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getPanel().getLookId(), -1);
    window->getPanel().contentsChanged();

    prompts.queueAnswer(0); // "Save as cue"
    prompts.queueAnswer(1); // then Cancel in the dialog
    button().setToggleState(false, juce::sendNotificationSync);
    EXPECT_EQ(ProgrammerWindow::current(), window);
    EXPECT_TRUE(button().getToggleState());

    prompts.queueAnswer(2); // "Discard"
    button().setToggleState(false, juce::sendNotificationSync);
    EXPECT_EQ(ProgrammerWindow::current(), nullptr);
    EXPECT_EQ(programmerWindow, nullptr);
    EXPECT_FALSE(button().getToggleState());
    EXPECT_EQ(count("SELECT count(*) FROM Looks WHERE IsTemp=1"), 0);
}
