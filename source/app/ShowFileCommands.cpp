#include "app/ShowFileCommands.h"

#include "app/AppCommands.h"
#include "app/AppGlobals.h"
#include "app/AppSubsystems.h"
#include "app/GuardedAppCommands.h"
#include "app/MainWindow.h"
#include "app/ShowLoader.h"
#include "app/ShowSession.h"
#include "app/WindowPointers.h"
#include "base/AppPaths.h"
#include "base/TermMsg.h"
#include "engine/DmxEngine.h"
#include "fixtures/FixtureProxyFactory.h"
#include "ui/Languages.h"
#include "ui/StoredSettings.h"

namespace
{
std::unique_ptr<ShowSession> theSession;
std::unique_ptr<AppCommands> installed;
} // namespace

AppCommands& ShowFileCommands::install(juce::ApplicationCommandManager& manager, std::function<void()> quit)
{
    theSession = std::make_unique<ShowSession>(settingsProps(), AppPaths::supportFolder());
    auto& h = theSession->hooks;
    h.engineHasLayers = [] { return AppSubsystems().engineLayerCount() > 0; };
    h.setWindowTitle = [](const juce::String& title)
    {
        if (mainWindow != nullptr)
        {
            mainWindow->setName(title);
            mainWindow->repaint();
        }
    };
    h.closeShowWindows = []
    {
        for (auto* pointer : {&patchWindow, &showControlWindow, &devicesWindow, &libraryWindow,
                              &monitorWindow, &programmerWindow, &cuelistWindow})
        {
            // The window's destructor switches its button off.
            delete *pointer;
            *pointer = nullptr;
        }
    };
    h.dropFixtureProxies = [] { FixtureProxyFactory::deleteInstance(); };
    h.loadShowIntoSystem = [] { ShowLoader::bringSystemOntoShow(); };
    h.startShow = [] { DmxEngine::instance()->initialiseComms(); };
    h.quit = std::move(quit);
    h.doResetWindows = [] { MainWindow::doResetWindows(); };
    h.getLanguageFiles = [] { return Languages::getLanguageFiles(); };
    h.languageChanged = [] { Languages::initGUI(); };
    // Windows still to be built say so rather than doing nothing.
    h.showStandaloneWindow = []
    { TermMsg("[Show] " + juce::translate("The standalone export window is not available yet.")); };
    h.doPreferences = []
    { TermMsg("[Show] " + juce::translate("The preferences window is not available yet.")); };

    installed = std::make_unique<GuardedAppCommands>(*theSession, manager);
    return *installed;
}

ShowSession* ShowFileCommands::session()
{
    return theSession.get();
}

AppCommands* ShowFileCommands::commands()
{
    return installed.get();
}

void ShowFileCommands::uninstall()
{
    installed.reset();
    theSession.reset();
}
