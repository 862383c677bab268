/*
 * Joins the show session to the running program. install() builds an owner, a session on that
 * owner and the commands on that session; the owner carries out the session's requests on the
 * windows, the database, the DMX engine and the audio devices. The three live in file-level
 * pointers that the other functions read, so callers get null outside the span between install()
 * and uninstall(). The device manager has a shorter life of its own inside the owner.
 */
#include "app/ShowFileCommands.h"
#include "commandline/CliPanel.h"

#include "app/AppCommands.h"
#include "app/AppGlobals.h"
#include "app/AppSubsystems.h"
#include "app/EventHandlerMidiInputs.h"
#include "app/GuardedAppCommands.h"
#include "app/MainWindow.h"
#include "app/ShowLoader.h"
#include "app/ShowSession.h"
#include "app/TalvoProApp.h"
#include "app/WindowPointers.h"
#include "base/AppPaths.h"
#include "base/PromptService.h"
#include "base/SystemBrowser.h"
#include "base/TermMsg.h"
#include "cuelists/SharedAudio.h"
#include "database/TalvoDatabase.h"
#include "engine/DmxEngine.h"
#include "fixtures/FixtureProxyFactory.h"
#include "preferences/AudioComponent.h"
#include "preferences/PreferencesHost.h"
#include "preferences/PreferencesWindow.h"
#include "remote/TalvoEventHandler.h"
#include "ui/FileChooserBox.h"
#include "ui/HtmlHelpWindow.h"
#include "ui/Languages.h"
#include "ui/StoredSettings.h"
#include "windows/Mk2ShowWindow.h"

#include <juce_audio_devices/juce_audio_devices.h>

namespace
{
// The main window and the subsystems, as the show session reaches them.
class ProgramSessionOwner : public ShowSession::Owner, public PreferencesHost
{
public:
    explicit ProgramSessionOwner(std::function<void()> quitProgram) : quitProgram(std::move(quitProgram))
    {
        // Makes the manager right away, so SharedAudio has it before any show opens. Called from a
        // constructor, this virtual function runs this class's own version.
        audioDevices();
    }
    ~ProgramSessionOwner() override { deleteAudioDevices(); }

    void closeShowWindows() override
    {
        // The list holds the addresses of the global pointers, so each can be set to null after
        // its delete; deleting a null one does nothing. ShowControlRefresh and ShowLoader test
        // showControlWindow and would otherwise reach a deleted window.
        for (auto* pointer : {&patchWindow, &showControlWindow, &devicesWindow, &libraryWindow,
                              &monitorWindow, &programmerWindow, &cuelistWindow})
        {
            // The window's destructor switches its button off.
            delete *pointer;
            *pointer = nullptr;
        }
        Mk2ShowWindow::closeWithShow();
        PreferencesWindow::closeWithShow();
        if (cliPanelPtr != nullptr)
            cliPanelPtr->releaseEngine();
        // The closing show's event mappings must not act on the next one.
        if (talvoEventHandler != nullptr)
            talvoEventHandler->showClosed();
    }
    // ShowLoader::bringSystemOntoShow() asks for the factory again when the next show loads.
    void dropFixtureProxies() override { FixtureProxyFactory::deleteInstance(); }
    void loadShowIntoSystem() override { ShowLoader::bringSystemOntoShow(); }
    void startShow() override
    {
        // Needs the show database open, since it counts the patched fixtures there: 0 rows bring
        // the hint, 1 or more do not. Without a main window the query is skipped as well.
        if (mainWindow != nullptr && TalvoDatabase::getInstance()
                                             ->execQuery("SELECT count(*) FROM PatchedFixtures")
                                             .getIntField(0, 0) == 0)
            mainWindow->showPatchHint();
        DmxEngine::instance()->initialiseComms();
        // Each show its own devices: nothing of the show before carries over.
        AudioComponent::restoreState(audioDevices(), AudioComponent::storedState());
        if (eventHandlerMidiInputs != nullptr)
            eventHandlerMidiInputs->attachToSystemInputs();
    }
    void setWindowTitle(const juce::String& title) override
    {
        if (mainWindow != nullptr)
        {
            mainWindow->setName(title);
            mainWindow->repaint();
        }
    }
    bool engineHasLayers() override { return AppSubsystems().engineLayerCount() > 0; }

    void showStandaloneWindow() override { Mk2ShowWindow::showOrBringToFront(); }
    void doPreferences() override
    {
        // Looking for a show must not create a database object. One that exists but is closed
        // counts as no show too.
        auto* database = TalvoDatabase::getInstanceWithoutCreating();
        if (database == nullptr || !database->isOpen)
            PromptService::showMessage(
                TRANS("No show found!"),
                TRANS("Open or create a show first (from the File menu), or drag a show "
                      "file onto the main window."));
        else
            PreferencesWindow::showOrBringToFront(*this);
    }

    TalvoEventHandler& eventHandler() override
    {
        // The handler must exist before this is called: a reference cannot report its absence, and
        // jassert checks only in debug builds.
        jassert(talvoEventHandler != nullptr);
        return *talvoEventHandler;
    }
    // Set up from the open show's own settings when it opened.
    juce::AudioDeviceManager& audioDevices() override
    {
        // Making the manager and handing it to SharedAudio happen together, so both use the same
        // one. The reference returned is good until deleteAudioDevices().
        if (audioDeviceManager == nullptr)
        {
            audioDeviceManager = std::make_unique<juce::AudioDeviceManager>();
            SharedAudio::useDeviceManager(audioDeviceManager.get());
        }
        return *audioDeviceManager;
    }
    // At quit, after the windows and the show; a later use makes a new one.
    void deleteAudioDevices()
    {
        // SharedAudio lets go first, so it is not left with a pointer to a deleted manager.
        SharedAudio::useDeviceManager(nullptr);
        audioDeviceManager.reset();
    }
    void attachMidiInputs() override
    {
        if (eventHandlerMidiInputs != nullptr)
            eventHandlerMidiInputs->attachToSystemInputs();
    }

    void quit() override { quitProgram(); }
    // The check is queued on the message loop, so the failed open returns before it runs. The
    // lambda captures nothing and does not depend on this object still existing.
    void noShowAfterFailedOpen() override
    {
        // The player's one window shows the open show; after this open's own boxes,
        // with none left, it ends.
        if (ProgramKind::isPlayer())
            juce::MessageManager::callAsync([] { AppShell::endPlayerIfNoShow(); });
    }
    void doResetWindows() override { MainWindow::doResetWindows(); }
    void languageChanged() override { Languages::initGUI(); }
    juce::Array<juce::File> getLanguageFiles() override { return Languages::getLanguageFiles(); }

    juce::File chooseShowFile(const juce::File& startFolder) override
    {
        return FileChooserBox::chooseFileToOpen(TRANS("Choose a show..."), startFolder);
    }
    juce::File chooseFileToSave(const juce::String& title, const juce::File& initial, bool warn) override
    {
        return FileChooserBox::chooseFileToSave(title, initial, "*.omb", warn);
    }
    // The callback keeps its own copy of the target, so it can name it even if it runs after this
    // call has returned.
    bool openWithSystem(const juce::String& what) override
    {
        // Asked for from a box or a menu: a failure gets a box as well as its console line.
        return SystemBrowser::open(what,
                                   [what](const juce::String& why)
                                   {
                                       PromptService::showMessage(
                                           TRANS("Error"),
                                           TRANS("The web browser could not be opened for:") + "\n\n" + what +
                                               "\n\n" + why,
                                           PromptRequest::Icon::warning);
                                   });
    }

private:
    const std::function<void()> quitProgram;
    // The program's one audio and MIDI device manager: the preferences' page and every
    // timeline use it.
    std::unique_ptr<juce::AudioDeviceManager> audioDeviceManager;
};

// Declared in order of dependence: statics are destroyed in reverse, so even at program exit the
// commands go before the session and the session before its owner.
std::unique_ptr<ProgramSessionOwner> theOwner;
std::unique_ptr<ShowSession> theSession;
std::unique_ptr<AppCommands> installed;
} // namespace

AppCommands& ShowFileCommands::install(juce::ApplicationCommandManager& manager, std::function<void()> quit)
{
    // An empty function would pass unnoticed until quit() calls it, which throws
    // std::bad_function_call.
    jassert(quit != nullptr);
    // Assigning here destroys any earlier owner, on which an existing session was built, so
    // uninstall() has to come before a second install.
    theOwner = std::make_unique<ProgramSessionOwner>(std::move(quit));
    theSession = std::make_unique<ShowSession>(*theOwner, settingsProps(), AppPaths::supportFolder());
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

juce::AudioDeviceManager* ShowFileCommands::audioDevices()
{
    // Null means there is no owner; a missing manager is made on the spot. ShowControlMidiEcho
    // sends nothing on that null.
    return theOwner != nullptr ? &theOwner->audioDevices() : nullptr;
}

void ShowFileCommands::deleteAudioDevices()
{
    // Only the manager goes; the owner, the session and the commands stay until uninstall().
    if (theOwner != nullptr)
        theOwner->deleteAudioDevices();
}

void ShowFileCommands::uninstall()
{
    // The reverse of install(), as each object was built on the next one dropped. The owner's
    // destructor also deletes the device manager. A second call finds three null pointers and does
    // nothing.
    installed.reset();
    theSession.reset();
    theOwner.reset();
}
