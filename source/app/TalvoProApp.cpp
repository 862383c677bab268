#include "app/TalvoProApp.h"

#include "app/AppCommands.h"
#include "app/AppGlobals.h"
#include "app/MainWindow.h"
#include "app/ShowFileCommands.h"
#include "app/ShowSession.h"
#include "app/XEventQueueWatch.h"
#include "app/XKeyRepeats.h"
#include "base/AppPaths.h"
#include "base/CloseOnExec.h"
#include "base/PromptService.h"
#include "base/TermMsg.h"
#include "fixtures/FixtureImport.h"
#include "fixtures/FixtureProxyFactory.h"
#include "fixtures/OnlineFixtureDb.h"
#include "fixtures/StarterFixtureLibrary.h"
#include "ui/AlertPromptHost.h"
#include "ui/AppFonts.h"
#include "ui/ClickedButtonKeys.h"
#include "ui/ColourScheme.h"
#include "ui/DragImageFade.h"
#include "ui/FieldEndKeys.h"
#include "ui/GraphicalDisplay.h"
#include "ui/ImportOneTask.h"
#include "ui/Languages.h"
#include "ui/StoredSettings.h"
#include "ui/TalvoLookAndFeel.h"
#include "ui/UsbConnectProgress.h"
#include "windows/BackgroundImage.h"

#include <fcntl.h>
#include <iostream>

#include <unistd.h>

juce::Image AppShell::makeSplashImage(const juce::File& file)
{
    // Read as a plan's background is: checked first, never a fifo or a device.
    auto image = BackgroundImage::load(file.getFullPathName());
    if (!image.isValid())
        return {};
    juce::Graphics g(image);
    g.setFont(AppFonts::arial(defFontSz));
    g.setColour(juce::Colours::black);
    const auto area = image.getBounds().reduced(10);
    g.drawText(getAppDescription(), area, juce::Justification::topLeft, false);
    g.drawText(getRightsLine(), area, juce::Justification::bottomRight, false);
    return image;
}

juce::File AppShell::showFileFromCommandLine(const juce::String& commandLine)
{
    const auto path = commandLine.trim().unquoted();
    if (path.isEmpty())
        return {};
    return juce::File::isAbsolutePath(path) ? juce::File(path)
                                            : juce::File::getCurrentWorkingDirectory().getChildFile(path);
}

juce::String AppShell::commandLineForRunningInstance(const juce::String& commandLine)
{
    // The running instance has its own working directory: a relative path is
    // resolved here, where the user typed it.
    // Quoted at both ends always: a path that ends in a quote keeps it when the
    // running instance takes one quote off each end.
    const auto file = showFileFromCommandLine(commandLine);
    return file == juce::File() ? juce::String() : "\"" + file.getFullPathName() + "\"";
}

void AppShell::openFromCommandLine(const juce::String& commandLine)
{
    if (mainWindow == nullptr)
        return;
    const auto file = showFileFromCommandLine(commandLine);
    if (file != juce::File())
        mainWindow->doFileOpen(file);
}

void AppShell::prepareSupportFolder()
{
    AppPaths::populateSupportFolder();
    // The starter library is built from its shipped script; an existing library is
    // the user's and is never replaced.
    createStarterFixtureLibrary(AppPaths::supportFolder().getChildFile("Fixtures.omb"));
}

namespace
{
UsbConnectProgress::Runner usbConnectWindows;
AlertPromptHost alertBoxes;
AppSubsystems programSubsystems;
AppSubsystems* shellSubsystems = &programSubsystems;
juce::MenuBarModel* shellMenuModel = nullptr;

// JUCE's Linux loop looks at its quit flag only after it has dispatched something,
// and a modal loop run inside the message being dispatched (the quit question, an
// error box) can leave it believing it dispatched nothing. Once quitting, JUCE posts
// no more messages, so it would sleep on until some window event came: a pipe that
// stays readable wakes every loop until they have all seen the flag.
class LoopWake
{
public:
    LoopWake()
    {
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return;
        juce::LinuxEventLoop::registerFdCallback(fds[0], [](int) {});
        [[maybe_unused]] const auto written = ::write(fds[1], "w", 1);
    }
    ~LoopWake()
    {
        if (fds[0] < 0)
            return;
        juce::LinuxEventLoop::unregisterFdCallback(fds[0]);
        ::close(fds[0]);
        ::close(fds[1]);
    }
    LoopWake(const LoopWake&) = delete;
    LoopWake& operator=(const LoopWake&) = delete;

private:
    int fds[2] = {-1, -1};
};
std::unique_ptr<LoopWake> loopWake;
std::unique_ptr<XEventQueueWatch> eventQueueWatch;
std::unique_ptr<XKeyRepeats> keyRepeats;
std::unique_ptr<DragImageFade::AfterEveryRelease> dragFades;
std::unique_ptr<ClickedButtonKeys> clickedButtonKeys;
std::unique_ptr<FieldEndKeys> fieldEndKeys;
} // namespace

void AppShell::startUp(juce::MenuBarModel* menuModel, bool showSplash, AppSubsystems* subsystems,
                       const juce::String& commandLine)
{
    shellSubsystems = subsystems != nullptr ? subsystems : &programSubsystems;
    shellMenuModel = menuModel; // before the main window opens the last show
    eventQueueWatch = std::make_unique<XEventQueueWatch>();
    keyRepeats = std::make_unique<XKeyRepeats>();
    dragFades = std::make_unique<DragImageFade::AfterEveryRelease>();
    clickedButtonKeys = std::make_unique<ClickedButtonKeys>();
    fieldEndKeys = std::make_unique<FieldEndKeys>();
    prepareSupportFolder();
    StoredSettings::getInstance(); // loads the file before any key is read

    if (showSplash)
    {
        const auto image = makeSplashImage(AppPaths::supportFolder().getChildFile("splash.png"));
        if (image.isValid())
        {
            // Deletes itself once it has been shown for 2 s.
            auto* splash = new juce::SplashScreen("Ombra", image, false);
            splash->deleteAfterDelay(juce::RelativeTime::seconds(2.0), false);
        }
    }

    TermMsg("********** " + getAppDescription());
    TermMsg("********** " + getRightsLine());
    TermMsg(" ");
    TermMsg(juce::translate("Initialising application..."));

    Languages::getInstance();
    Languages::loadTranslation(settingsProps().getValue("language"));
    Languages::initGUI();

    loadLookAndFeel();

    shellSubsystems->createEventHandler();
    mainWindow = new MainWindow(*shellSubsystems, showFileFromCommandLine(commandLine));

    if (commandManager != nullptr)
        mainWindow->addKeyListener(commandManager->getKeyMappings());
    if (menuModel != nullptr)
    {
        if (commandManager != nullptr)
            menuModel->setApplicationCommandManagerToWatch(commandManager);
        mainWindow->setMenuBar(menuModel);
    }

    TermMsg(juce::translate("Ready!"));
}

bool AppShell::quitMustWait()
{
    // The import's window and its caller are still on the message thread's stack,
    // writing into the show a quit would close.
    return ShowSession::refuseWhileImporting(TRANS("Exit"));
}

bool AppShell::quitRequested()
{
    if (quitMustWait())
        return false;
    if (shellSubsystems->showIsOpen() && shellSubsystems->engineLayerCount() > 0)
    {
        if (!PromptService::askYesNo(
                juce::translate("Really close OMBRA?"),
                juce::translate(
                    "Do you really want to close OMBRA? This will stop all active cues & cuelists!"),
                PromptRequest::Icon::warning))
            return false;
    }
    return closeForQuit();
}

bool AppShell::closeForQuit()
{
    if (quitMustWait())
        return false;
    if (mainWindow != nullptr)
    {
        mainWindow->closeAllDocuments();
        auto* window = mainWindow;
        delete window;
        mainWindow = nullptr;
    }

    StoredSettings::writeAndDelete();
    return true;
}

void AppShell::stopMessageLoop()
{
    juce::JUCEApplicationBase::quit();
    if (loopWake == nullptr)
        loopWake = std::make_unique<LoopWake>();
}

void AppShell::endPlayerIfNoShow()
{
    if (mainWindow == nullptr || shellSubsystems->showIsOpen())
        return;
    // An import's window is up meanwhile: the player ends once it is over.
    if (FixtureImport::isBusy())
    {
        juce::Timer::callAfterDelay(250, [] { endPlayerIfNoShow(); });
        return;
    }
    if (closeForQuit())
        stopMessageLoop();
}

juce::MenuBarModel* AppShell::menuModel()
{
    return shellMenuModel;
}

void AppShell::shutdown()
{
    loopWake.reset();
    eventQueueWatch.reset();
    keyRepeats.reset();
    dragFades.reset();
    clickedButtonKeys.reset();
    fieldEndKeys.reset();
    shellMenuModel = nullptr;
    if (mainWindow != nullptr)
    {
        mainWindow->setMenuBar(nullptr);
        auto* window = mainWindow;
        delete window;
        mainWindow = nullptr;
    }
    deleteLookAndFeel();
}

TalvoProApp::TalvoProApp()
{
    mainWindow = nullptr;
    commandManager = new juce::ApplicationCommandManager();
}

TalvoProApp::~TalvoProApp()
{
    delete commandManager;
    commandManager = nullptr;
}

void TalvoProApp::initialise(const juce::String& commandLine)
{
    if (!GraphicalDisplay::checkAndReport())
    {
        setApplicationReturnValue(1);
        quit();
        return;
    }
    CloseOnExec::markOpenSockets();
    instance = std::make_unique<SingleInstance>(instanceName(), AppPaths::runtimeFolder());
    if (!instance->acquire([this](const juce::String& message) { anotherInstanceStarted(message); }))
    {
        if (!instance->sendToRunningInstance(AppShell::commandLineForRunningInstance(commandLine)))
            std::cerr << "Ombra is already running, but does not answer." << std::endl;
        instance.reset();
        quit();
        return;
    }
    // The program's boxes and import windows; tests script their own.
    PromptService::setHost(&alertBoxes);
    FixtureProxyFactory::setImportRunner(&importWindows);
    UsbLinkConnectTask::setRunner(&usbConnectWindows);
    // The online fixture library's address can be moved to another server.
    const auto fixtureServer = settingsProps().getValue("fixtureServerUrl");
    if (fixtureServer.isNotEmpty())
        OnlineFixtureDb::setUrlBase(fixtureServer);
    ShowFileCommands::install(*commandManager, [this] { systemRequestedQuit(); });
    AppShell::startUp(this, true, nullptr, commandLine);
}

void TalvoProApp::shutdown()
{
    setApplicationCommandManagerToWatch(nullptr);
    AppShell::shutdown();
    ShowFileCommands::uninstall();
    FixtureProxyFactory::setImportRunner(nullptr);
    UsbLinkConnectTask::setRunner(nullptr);
    PromptService::setHost(nullptr);
    instance.reset();
}

void TalvoProApp::anotherInstanceStarted(const juce::String& commandLine)
{
    AppShell::openFromCommandLine(commandLine);
}

void TalvoProApp::systemRequestedQuit()
{
    if (AppShell::quitRequested())
        AppShell::stopMessageLoop();
}

void TalvoProApp::getAllCommands(juce::Array<juce::CommandID>& commands)
{
    if (auto* c = ShowFileCommands::commands())
        return c->getAllCommands(commands);
    commands.addArray({exitCommand, resetWindowsCommand});
}

void TalvoProApp::getCommandInfo(juce::CommandID commandID, juce::ApplicationCommandInfo& result)
{
    if (auto* c = ShowFileCommands::commands())
        return c->getCommandInfo(commandID, result);
    const auto category = juce::translate("General");
    if (commandID == exitCommand)
        result.setInfo(juce::translate("Exit..."), juce::translate("Exit the program."), category, 0);
    else if (commandID == resetWindowsCommand)
    {
        result.setInfo(juce::translate("Reset window layout..."),
                       juce::translate("Position all windows to their default location"), category, 0);
        result.addDefaultKeypress('r',
                                  juce::ModifierKeys::shiftModifier | juce::ModifierKeys::commandModifier);
    }
}

bool TalvoProApp::perform(const InvocationInfo& info)
{
    if (auto* c = ShowFileCommands::commands())
        return c->perform(info);
    if (info.commandID == exitCommand)
        systemRequestedQuit();
    else if (info.commandID == resetWindowsCommand)
        MainWindow::doResetWindows();
    return true;
}

juce::StringArray TalvoProApp::getMenuBarNames()
{
    return {juce::translate("File"), juce::translate("Help")};
}

juce::PopupMenu TalvoProApp::getMenuForIndex(int topLevelMenuIndex, const juce::String& menuName)
{
    if (auto* c = ShowFileCommands::commands())
        return c->getMenuForIndex(topLevelMenuIndex, menuName);
    juce::PopupMenu menu;
    if (topLevelMenuIndex == 0)
        menu.addCommandItem(commandManager, exitCommand);
    else if (topLevelMenuIndex == 1)
        menu.addCommandItem(commandManager, resetWindowsCommand);
    return menu;
}

void TalvoProApp::menuItemSelected(int menuItemID, int topLevelMenuIndex)
{
    if (auto* c = ShowFileCommands::commands())
        c->menuItemSelected(menuItemID, topLevelMenuIndex);
}
