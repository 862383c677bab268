#include "support/ShellTestSupport.h"
#include "app/AppGlobals.h"
#include "app/MainWindow.h"
#include "app/ShellHooks.h"
#include "app/SubsystemHooks.h"
#include "app/TalvoProApp.h"
#include "base/TermMsg.h"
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
// What went away during shutdown, in order.
std::vector<std::string> shutdownOrder;
// Whether the engine thread still ran when the programmer window was deleted.
bool engineRanAtWindowDeletion = false;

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
        // Were the engine gone already, this would start a new one, running.
        engineRanAtWindowDeletion = DmxEngine::instance()->isThreadRunning();
        shutdownOrder.push_back("programmer window");
        DmxEngine::instance()->removeLayer(&layer);
        MainWindow::showWindowDestroyed(this);
    }
    void closeButtonPressed() override {}

    DmxEngineLayer layer;
};

// Notes a shutdown step's name before it runs.
template <typename... Args> void recordStep(std::function<void(Args...)>& step, const char* name)
{
    ASSERT_TRUE(step) << name;
    step = [inner = step, name](Args... args)
    {
        shutdownOrder.push_back(name);
        inner(args...);
    };
}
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
    auto& hooks = shellHooks();
    recordStep(hooks.stopEngineThread, "stop engine thread");
    recordStep(hooks.deletePythonEngine, "script engine");
    recordStep(hooks.deleteDmxEngine, "DMX engine");
    recordStep(hooks.deleteShowDatabase, "show database");
    recordStep(hooks.deleteFixtureProxyFactory, "fixture proxies");
    shutdownOrder.clear();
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
    // The engine thread stops before the windows whose layers it reads go; the
    // workers go after the windows and before the show database they use.
    EXPECT_EQ(shutdownOrder,
              (std::vector<std::string>{"stop engine thread", "programmer window", "script engine",
                                        "DMX engine", "show database", "fixture proxies"}));
    EXPECT_FALSE(engineRanAtWindowDeletion);
    EXPECT_EQ(TalvoDatabase::getInstanceWithoutCreating(), nullptr);
    EXPECT_TRUE(home.settingsFile().existsAsFile());

    AppShell::shutdown();
    shellHooks() = ShellHooks();
    MainWindow::windowFactories = {};
    ConsoleLog::resetForTesting();
}
