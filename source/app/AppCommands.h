#pragma once

#include "app/ShowFileOpener.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The application commands and the menu bar. The application object forwards
// its command-target and menu-bar calls here.
class AppCommands : public juce::ApplicationCommandTarget, public juce::MenuBarModel
{
public:
    enum AppCommandId
    {
        newShow = 0x2000,
        openShow = 0x2001,
        closeShow = 0x2002,
        saveShowAs = 0x2003,
        standaloneMode = 0x2004,
        preferences = 0x2005,
        exitProgram = 0x2006,
        readManual = 0x2007,
        checkForRelease = 0x2008,
        about = 0x2009,
        resetWindowLayout = 0x200A
    };

    enum MenuItemId
    {
        firstRecentShowItem = 100,
        englishItem = 1000,
        firstLanguageItem = 1001,
        // The menu's language items end here: the files after the 199th are not listed.
        lastLanguageItem = 1199
    };

    // What the commands need of the rest of the program.
    class Host : public ShowOpenHost
    {
    public:
        // The show database's open flag.
        virtual bool showIsOpen() = 0;
        virtual juce::String getCurrentShowPath() = 0;
        // The framework's chooser in save mode; an empty file when cancelled.
        virtual juce::File chooseFileToSave(const juce::String& title, const juce::File& initial,
                                            bool warnAboutOverwriting) = 0;
        // Replaces the show connection by the new file with the new-show script
        // run in it; errors are shown by the database.
        virtual void createShowDatabase(const juce::File& file) = 0;
        virtual void showStandaloneWindow() = 0;
        virtual void doPreferences() = 0;
        virtual void quit() = 0;
        virtual void doResetWindows() = 0;
        virtual juce::Array<juce::File> getLanguageFiles() = 0;
        // Rebuilds the translated name tables after the language changed.
        virtual void languageChanged() = 0;
        // Opens a document or web address with the system's default application.
        virtual bool openWithSystem(const juce::String& fileOrAddress) = 0;
        virtual juce::File manualFile() = 0;
    };

    AppCommands(Host& host, juce::ApplicationCommandManager& commandManager);

    // ApplicationCommandTarget
    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
    void getAllCommands(juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo(juce::CommandID commandID, juce::ApplicationCommandInfo& result) override;
    bool perform(const InvocationInfo& info) override;

    // MenuBarModel
    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex(int topLevelMenuIndex, const juce::String& menuName) override;
    void menuItemSelected(int menuItemID, int topLevelMenuIndex) override;

    static const char* productPageAddress;

private:
    void performCommand(juce::CommandID command);
    void selectMenuItem(int menuItemID);
    // False when the user keeps the playing show.
    bool confirmClosingShow();
    void tellNoShowIsOpen();
    void doNewShow();
    void doSaveShowAs();

    Host& host;
    juce::ApplicationCommandManager& commandManager;
};
