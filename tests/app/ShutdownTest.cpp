#include "app/AppGlobals.h"
#include "app/MainWindow.h"
#include "app/TalvoProApp.h"
#include "app/WindowPointers.h"
#include "base/TermMsg.h"
#include "database/ShowFile.h"
#include "database/ShowSchema.h"
#include "database/TalvoDatabase.h"
#include "engine/DmxEngine.h"
#include "engine/DmxEngineLayer.h"
#include "support/ScriptedPrompts.h"
#include "support/ShellTestSupport.h"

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

// The program's own subsystems, each shutdown step noted before it runs; the
// programmer slot gets a window that plays a layer. With closeShow, closing the
// documents closes the show database, as the program's show session does.
struct RecordingSubsystems : AppSubsystems
{
    explicit RecordingSubsystems(bool closeShow) : closeShow(closeShow) {}
    void closeAllDocuments() override
    {
        if (!closeShow)
            return;
        shutdownOrder.push_back("documents closed");
        ShowFile::closeShow();
    }
    bool hasWindow(int slot) override { return slot == MainWindow::programmerSlot; }
    SnapWindow* createWindow(int slot) override
    {
        return slot == MainWindow::programmerSlot ? new LayerWindow() : nullptr;
    }
    void stopEngineThread(int timeoutMs) override
    {
        shutdownOrder.push_back("stop engine thread");
        AppSubsystems::stopEngineThread(timeoutMs);
    }
    void deleteScriptEngine() override
    {
        shutdownOrder.push_back("script engine");
        AppSubsystems::deleteScriptEngine();
    }
    void deleteDmxEngine() override
    {
        shutdownOrder.push_back("DMX engine");
        AppSubsystems::deleteDmxEngine();
    }
    void deleteWingDriver() override
    {
        shutdownOrder.push_back("wing driver");
        AppSubsystems::deleteWingDriver();
    }
    void deleteEventHandler() override
    {
        shutdownOrder.push_back("event handler");
        AppSubsystems::deleteEventHandler();
    }
    void deleteShowDatabase() override
    {
        shutdownOrder.push_back("show database");
        AppSubsystems::deleteShowDatabase();
    }
    void deleteFixtureProxies() override
    {
        shutdownOrder.push_back("fixture proxies");
        AppSubsystems::deleteFixtureProxies();
    }
    void deleteAudioDevices() override
    {
        shutdownOrder.push_back("audio devices");
        AppSubsystems::deleteAudioDevices();
    }
    void deleteOscSender() override
    {
        shutdownOrder.push_back("OSC sender");
        AppSubsystems::deleteOscSender();
    }

    const bool closeShow;
};
} // namespace

// Also when the show is closed before the main window goes, as the program quits: the
// engine it started runs on until the main window stops it.
TEST(Shutdown, QuitWithTheEngineRunningStopsItBeforeTheWindowsAndDeletesEverything)
{
    for (const bool closeShow : {false, true})
    {
        SCOPED_TRACE(closeShow ? "show closed first" : "show left open");
        TempShellHome home;
        ConsoleLog::resetForTesting();
        setConsoleAttached(true);
        const auto show = home.root.getChildFile("Running.omb");
        const auto library = home.root.getChildFile("Fixtures.omb");
        ASSERT_TRUE(ShowSchema::createNewShow(show));
        ASSERT_TRUE(ShowSchema::createNewShow(library)); // any database attaches as the library
        ASSERT_EQ(ShowFile::openShow(show, library).status, ShowFile::OpenResult::Status::opened);

        RecordingSubsystems subsystems(closeShow);
        shutdownOrder.clear();
        AppShell::startUp(nullptr, false, &subsystems);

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
        std::vector<std::string> expected{
            "stop engine thread", "programmer window", "script engine",   "DMX engine",    "wing driver",
            "event handler",      "show database",     "fixture proxies", "audio devices", "OSC sender"};
        if (closeShow)
            expected.insert(expected.begin(), "documents closed");
        EXPECT_EQ(shutdownOrder, expected);
        EXPECT_FALSE(engineRanAtWindowDeletion);
        EXPECT_EQ(TalvoDatabase::getInstanceWithoutCreating(), nullptr);
        EXPECT_TRUE(home.settingsFile().existsAsFile());

        AppShell::shutdown();
        ConsoleLog::resetForTesting();
    }
}
