#pragma once

#include "app/AppCommands.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

// The program's side of opening shows and of the application commands: the show
// database steps and the settings are done here; what belongs to the main
// window and to subsystems built elsewhere (show windows, fixture proxies,
// fonts and colours, event mappings, outputs, audio, MIDI, preferences) is
// asked of the session's owner.
//
// While a fixture import runs (FixtureImport::isBusy) no show is opened or closed: the
// import writes into the open show and its caller waits under a modal loop that still
// dispatches other requests. The same holds while any modal loop runs (a box, a
// dialog, a chooser): the dialog and the code that waits for it belong to the open
// show. A request to open a file from outside (a second launch, a dropped file) is
// carried out once the import is over and no modal loop runs, the latest one winning;
// the operations that would replace or close the connection refuse during an import.
class ShowSession : public AppCommands::Host, private juce::Timer
{
public:
    // The main window's side, and the subsystems it reaches.
    class Owner
    {
    public:
        virtual ~Owner() = default;

        // Deletes the patch, show-control, device, library, DMX output,
        // programmer and cuelist windows.
        virtual void closeShowWindows() = 0;
        // Deletes the fixture proxy factory.
        virtual void dropFixtureProxies() = 0;
        // Fixture proxies, fonts, colours, event mappings, script engine,
        // snapping, library and device windows, window positions.
        virtual void loadShowIntoSystem() = 0;
        // Patch hint, DMX outputs, audio, MIDI.
        virtual void startShow() = 0;
        virtual void setWindowTitle(const juce::String& title) = 0;
        virtual bool engineHasLayers() = 0;
        virtual void showStandaloneWindow() = 0;
        virtual void doPreferences() = 0;
        virtual void quit() = 0;
        virtual void doResetWindows() = 0;
        virtual void languageChanged() = 0;
        virtual juce::Array<juce::File> getLanguageFiles() = 0;
        // The framework's choosers; an empty file when cancelled.
        virtual juce::File chooseShowFile(const juce::File& startFolder) = 0;
        virtual juce::File chooseFileToSave(const juce::String& title, const juce::File& initial,
                                            bool warnAboutOverwriting) = 0;
        virtual bool openWithSystem(const juce::String& fileOrAddress) = 0;
        // An open failed and left no show open.
        virtual void noShowAfterFailedOpen() {}
    };

    // The owner outlives the session.
    ShowSession(Owner& owner, juce::PropertySet& settings, const juce::File& supportFolder);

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
    void changeSetting(const juce::String& key,
                       const std::function<juce::String(const juce::String&)>& change) override;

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
    // start-up, a second launch. False when put off until an import is over or no
    // modal loop runs.
    bool doFileOpen(const juce::File& file);

    // True while the open show must not be replaced: a fixture import, or a modal loop.
    static bool showChangeMustWait();

    // True, after a console line, when a fixture import runs and `what` (a sentence
    // saying what could not be done) must not happen now.
    static bool refuseWhileImporting(const juce::String& what);

private:
    void timerCallback() override;

    Owner& owner;
    juce::PropertySet& settings;
    const juce::File supportFolder;
    juce::String currentShowPath;
    std::optional<juce::File> pendingOpen;
    int quietTicks = 0; // timer ticks in a row without an import or a modal loop
};
