#include "ShellTestSupport.h"
#include "app/AppGlobals.h"
#include "app/MainWindow.h"
#include "app/ShellHooks.h"
#include "app/SubsystemHooks.h"
#include "app/TalvoProApp.h"
#include "app/TermMsg.h"
#include "app/WindowPointers.h"
#include "database/ShowFile.h"
#include "database/ShowSchema.h"
#include "database/TalvoDatabase.h"
#include "engine/DmxEngine.h"
#include "engine/DmxEngineLayer.h"
#include "support/ScriptedPrompts.h"

#include <gtest/gtest.h>

namespace
{
// A show window that plays its own engine layer, as the programmer does.
class LayerWindow : public SnapWindow
{
public:
    LayerWindow() : SnapWindow(snapProgrammerWindow, "Programmer"), layer(DmxEngine::instance())
    {
        layer.setChannelVal(1, 1, 255);
        DmxEngine::instance()->addLayer(&layer);
    }
    ~LayerWindow() override
    {
        DmxEngine::instance()->removeLayer(&layer);
        MainWindow::showWindowDestroyed(this);
    }
    void closeButtonPressed() override {}

    DmxEngineLayer layer;
};
} // namespace

TEST(Shutdown, QuitWithTheEngineRunningStopsItBeforeTheWindowsAndDeletesEverything)
{
    TempShellHome home;
    ConsoleLog::resetForTesting();
    setConsoleAttached(true);
    const auto show = home.root.getChildFile("Running.omb");
    const auto library = home.root.getChildFile("Fixtures.omb");
    ASSERT_TRUE(ShowSchema::createNewShow(show));
    ASSERT_TRUE(ShowSchema::createNewShow(library)); // any database attaches as the library
    ASSERT_EQ(ShowFile::openShow(show, library).status, ShowFile::OpenResult::Status::opened);

    installSubsystemHooks();
    MainWindow::windowFactories[MainWindow::programmerSlot] = [] { return new LayerWindow(); };
    AppShell::startUp(nullptr, false);

    ScriptedPrompts prompts;
    mainWindow->toggleWindow(5);
    ASSERT_NE(programmerWindow, nullptr);
    EXPECT_EQ(DmxEngine::instance()->getLayers().size(), 1u);
    // Let the engine run a few frames with the window's layer.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(150);
    EXPECT_TRUE(DmxEngine::instance()->isThreadRunning());

    prompts.queueAnswer(0); // "Yes"
    EXPECT_TRUE(AppShell::quitRequested());
    ASSERT_EQ(prompts.count(), 1u);
    EXPECT_EQ(prompts.requests()[0].title, "Really close OMBRA?");
    EXPECT_EQ(mainWindow, nullptr);
    EXPECT_EQ(programmerWindow, nullptr);
    EXPECT_EQ(TalvoDatabase::getInstanceWithoutCreating(), nullptr);
    EXPECT_TRUE(home.settingsFile().existsAsFile());

    AppShell::shutdown();
    shellHooks() = ShellHooks();
    MainWindow::windowFactories = {};
    ConsoleLog::resetForTesting();
}
