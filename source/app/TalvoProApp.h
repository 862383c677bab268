#pragma once

#include "app/AppSubsystems.h"
#include "base/AppDescription.h"
#include "base/SingleInstance.h"
#include "ui/ImportOneTask.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The start-up, quit and shutdown steps of the application object, callable
// without a running JUCEApplication (tests drive them directly).
namespace AppShell
{
// Fills the support folder from the shipped data where files are missing, and builds
// the starter fixture library when the user has none.
void prepareSupportFolder();

// Start-up steps: support folder, splash, banner, translation, name tables, look
// and feel, main window, menu bar, "Ready!".
// The subsystems are the program's own unless a test hands in a stand-in; they must
// outlive the main window. A show named on the first launch's command line opens in
// place of the last show.
void startUp(juce::MenuBarModel* menuModel, bool showSplash, AppSubsystems* subsystems = nullptr,
             const juce::String& commandLine = {});

// The menus handed to startUp (null before, and after shutdown): the player puts
// them on its Show Player window.
juce::MenuBarModel* menuModel();

// True, after a console line, while a fixture import runs: nothing may be closed
// under it, so every quit and close path of both programs stops here first.
bool quitMustWait();
// The quit rule: asks while a show plays; true when the program may stop (main
// window deleted and settings written), false when the user said "No" or an import
// runs.
bool quitRequested();
// The quit sequence after the question: documents closed, main window deleted,
// settings written; false, with nothing done, while an import runs.
bool closeForQuit();
// Ends the message loop once the quit sequence has run; the process then ends.
void stopMessageLoop();
// The player after an open that left no show: it has no window left, so it ends
// (quit sequence without its question); with a show open it goes on.
void endPlayerIfNoShow();

// After the message loop: menu bar gone, main window and look and feel deleted.
void shutdown();

// Draws the description and rights line onto the splash image; an invalid image
// stays invalid.
juce::Image makeSplashImage(const juce::File& file);

// A second launch's command line: surrounding quotes go, the rest is a show path.
juce::File showFileFromCommandLine(const juce::String& commandLine);

// What a second launch sends to the running instance: its show path made
// absolute against this process's working directory, quoted; empty without one.
juce::String commandLineForRunningInstance(const juce::String& commandLine);

// Hands a second launch's show path to the main window; dropped without one.
void openFromCommandLine(const juce::String& commandLine);
} // namespace AppShell

class TalvoProApp : public juce::JUCEApplication, public juce::MenuBarModel
{
public:
    TalvoProApp();
    ~TalvoProApp() override;

    const juce::String getApplicationName() override { return "Ombra"; }
    const juce::String getApplicationVersion() override { return "1.9.4"; }
    // Linux has no working broadcast between instances: our own lock and socket
    // (SingleInstance) keep one instance, so JUCE's own check stays off.
    bool moreThanOneInstanceAllowed() override { return true; }
    void initialise(const juce::String& commandLine) override;
    void shutdown() override;
    void anotherInstanceStarted(const juce::String& commandLine) override;
    void systemRequestedQuit() override;
    void memoryWarningReceived() override {}
    bool backButtonPressed() override { return false; }

    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
    void getAllCommands(juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo(juce::CommandID commandID, juce::ApplicationCommandInfo& result) override;
    bool perform(const InvocationInfo& info) override;

    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex(int topLevelMenuIndex, const juce::String& menuName) override;
    void menuItemSelected(int menuItemID, int topLevelMenuIndex) override;

    enum AppCommandId
    {
        exitCommand = 0x2006,
        resetWindowsCommand = 0x200A
    };

protected:
    // The name of the per-user lock that keeps one instance of this program.
    virtual const char* instanceName() const { return "ombra"; }

private:
    std::unique_ptr<SingleInstance> instance;
    // The progress windows of fixture imports and of the lookups at a show's opening,
    // with their Cancel: both programs have them for the application's whole life.
    ImportOneTask::Runner importWindows;
};
