#pragma once

#include "app/AppCommands.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

// The program's side of opening shows and of the application commands: the show
// database steps and the settings are done here; what belongs to the main
// window and to subsystems built elsewhere (show windows, fixture proxies,
// fonts and colours, event mappings, outputs, audio, MIDI, preferences) is
// reached through the hooks, which the main window fills in.
//
// While a fixture import runs (FixtureImport::isBusy) no show is opened or closed: the
// import writes into the open show and its caller waits under a modal loop that still
// dispatches other requests. A request to open a file from outside (a second launch, a
// dropped file) is carried out once the import is over, the latest one winning; the
// operations that would replace or close the connection refuse meanwhile.
class ShowSession : public AppCommands::Host, private juce::Timer
{
public:
    ShowSession(juce::PropertySet& settings, const juce::File& supportFolder);

    struct Hooks
    {
        // Deletes the patch, show-control, device, library, DMX output,
        // programmer and cuelist windows.
        std::function<void()> closeShowWindows;
        // Deletes the fixture proxy factory.
        std::function<void()> dropFixtureProxies;
        // Fixture proxies, fonts, colours, event mappings, script engine,
        // snapping, library and device windows, window positions.
        std::function<void()> loadShowIntoSystem;
        // Patch hint, DMX outputs, audio, MIDI.
        std::function<void()> startShow;
        std::function<void(const juce::String&)> setWindowTitle;
        std::function<bool()> engineHasLayers;
        std::function<void()> showStandaloneWindow, doPreferences, quit, doResetWindows, languageChanged;
        std::function<juce::Array<juce::File>()> getLanguageFiles;
        // Replace the framework's choosers (tests).
        std::function<juce::File(const juce::File& start)> chooseShowFile;
        std::function<juce::File(const juce::String& title, const juce::File& initial, bool warn)>
            chooseFileToSave;
        std::function<bool(const juce::String&)> openWithSystem;
    };
    Hooks hooks;

    bool showIsPlaying() override;
    juce::File chooseShowFile(const juce::File& startFolder) override;
    juce::File fixtureLibraryFile() override;
    void closeAllDocuments() override;
    void setCurrentShowPath(const juce::String& path) override { currentShowPath = path; }
    bool openShowDatabase(const juce::File& show, const juce::File& library) override;
    void loadShowIntoSystem() override;
    void setWindowTitle(const juce::String& title) override;
    void startShow() override;
    juce::String getSetting(const juce::String& key) override;
    void setSetting(const juce::String& key, const juce::String& value) override;

    bool showIsOpen() override;
    juce::String getCurrentShowPath() override { return currentShowPath; }
    juce::File chooseFileToSave(const juce::String& title, const juce::File& initial,
                                bool warnAboutOverwriting) override;
    void createShowDatabase(const juce::File& file) override;
    void showStandaloneWindow() override;
    void doPreferences() override;
    void quit() override;
    void doResetWindows() override;
    juce::Array<juce::File> getLanguageFiles() override;
    void languageChanged() override;
    bool openWithSystem(const juce::String& fileOrAddress) override;
    juce::File manualFile() override;

    // The main window's open entry: a file dropped on it, the last show at
    // start-up, a second launch. False when put off until an import is over.
    bool doFileOpen(const juce::File& file);

    // True, after a console line, when a fixture import runs and `what` (a sentence
    // saying what could not be done) must not happen now.
    static bool refuseWhileImporting(const juce::String& what);

private:
    void timerCallback() override;

    juce::PropertySet& settings;
    const juce::File supportFolder;
    juce::String currentShowPath;
    std::optional<juce::File> pendingOpen;
};
