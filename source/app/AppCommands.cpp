/*
 * Offers the program's commands and menus and carries out what the user picks, acting on the show
 * and windows through Host. The command manager learns the ids and their texts here, and a chosen
 * command comes back through perform to performCommand. Recent shows and languages are not
 * commands: their menu ids are made while the menu is built and decoded again in selectMenuItem,
 * so both places must agree on the numbering. Both ways in run inside EntryGuard. The chooser
 * folder, recent shows and language are kept as Host settings between calls.
 */
#include "app/AppCommands.h"

#include "app/EntryGuard.h"
#include "app/RecentShows.h"
#include "app/TalvoProApp.h"
#include "base/PromptService.h"
#include "base/TermMsg.h"
#include "database/TalvoDatabase.h"
#include "ui/Languages.h"
#include "ui/StoredSettings.h"

const char* AppCommands::productPageAddress = "https://ombra.example/releases";

AppCommands::AppCommands(Host& h, juce::ApplicationCommandManager& manager) : host(h), commandManager(manager)
{
}

void AppCommands::getAllCommands(juce::Array<juce::CommandID>& commands)
{
    // The ids are walked as one unbroken run, so a new command must lie between newShow and
    // resetWindowLayout to be registered, and needs a case in getCommandInfo and performCommand as
    // well.
    for (int id = newShow; id <= resetWindowLayout; ++id)
        commands.add(id);
}

void AppCommands::getCommandInfo(juce::CommandID id, juce::ApplicationCommandInfo& info)
{
    const auto category = TRANS("General");
    // TRANS looks up the English text passed to set, so rewording one here also changes the key
    // that the translation files must hold. The flags are 0, so no command is greyed out here;
    // those that need an open show check for it when they run.
    auto set = [&](const char* name, const char* description)
    { info.setInfo(TRANS(name), TRANS(description), category, 0); };
    switch (id)
    {
    case newShow:
        set("New show...", "Creates an empty show.");
        break;
    case openShow:
        set("Open show...", "Opens an existing show.");
        break;
    case closeShow:
        set("Close show...", "Closes the current show.");
        break;
    case saveShowAs:
        set("Save show as...", "Saves the current show into a new file.");
        break;
    case standaloneMode:
        set("DMX USB LINK Mk2 standalone mode...", "Manage standalone feature of LINK Mk2 hardware");
        break;
    case preferences:
        set("Preferences...", "Edit program preferences.");
        break;
    case exitProgram:
        set("Exit...", "Exit the program.");
        break;
    case readManual:
        set("Read the Ombra manual...", "Read the Ombra manual");
        break;
    case checkForRelease:
        set("Check for new software release...",
            "Check if a newer version of Ombra is available for download");
        break;
    case about:
        set("About...", "Display info about Ombra");
        break;
    case resetWindowLayout:
        set("Reset window layout...", "Position all windows to their default location");
        // commandModifier is Cmd on macOS and Ctrl elsewhere.
        info.addDefaultKeypress('r', juce::ModifierKeys::shiftModifier | juce::ModifierKeys::commandModifier);
        break;
    default:
        break;
    }
}

bool AppCommands::confirmClosingShow()
{
    // With nothing playing there is nothing to interrupt, so the caller goes ahead without a
    // question.
    if (!host.showIsPlaying())
        return true;
    return PromptService::askYesNo(
        TRANS("Really close OMBRA show?"),
        TRANS("Do you really want to close the current show? This will stop all active cues & cuelists!"),
        PromptRequest::Icon::warning);
}

namespace
{
// A show whose name leaves SQLite no room for its journal beside it could never be
// written: its name is refused before anything is made.
void tellNameTooLong()
{
    // SQLite names its journal after the database with "-journal" added, which is 8 bytes: 247 + 8
    // = 255, the usual limit for one file name.
    PromptService::showMessage(TRANS("Error"),
                               TRANS("That name is too long for a show file: a show's name may be at most "
                                     "247 bytes (an accented letter counts two). Please try a shorter name"),
                               PromptRequest::Icon::warning);
}
} // namespace

void AppCommands::tellNoShowIsOpen()
{
    PromptService::showMessage(TRANS("No show found!"),
                               TRANS("Open or create a show first (from the File menu), or drag a show file "
                                     "onto the main window."));
}

bool AppCommands::perform(const InvocationInfo& info)
{
    // The result is true whatever happens inside, so a cancelled or unknown command still counts
    // as handled by this target.
    EntryGuard::run("Command", [&] { performCommand(info.commandID); });
    return true;
}

void AppCommands::performCommand(juce::CommandID command)
{
    switch (command)
    {
    case newShow:
        doNewShow();
        break;
    case openShow:
        // No file is named yet, and unlike newShow no closing question is asked at this point.
        ShowFileOpener::open({}, host);
        break;
    case closeShow:
        if (confirmClosingShow())
        {
            // The title changes only after the documents are closed, and neither happens if the
            // user declines.
            host.closeAllDocuments();
            host.setWindowTitle(TRANS("No show loaded"));
        }
        break;
    case saveShowAs:
        doSaveShowAs();
        break;
    case standaloneMode:
        if (host.showIsOpen())
            host.showStandaloneWindow();
        else
            tellNoShowIsOpen();
        break;
    case preferences:
        host.doPreferences();
        break;
    case exitProgram:
        host.quit();
        break;
    case readManual:
    {
        // The path is put in after translation, so the lookup key stays the same on every machine
        // and a translation may place $1 where its grammar wants it.
        const auto manual = host.manualFile();
        if (manual.existsAsFile())
            host.openWithSystem(manual.getFullPathName());
        else
            PromptService::showMessage(TRANS("Read the Ombra manual"),
                                       TRANS("The Ombra manual is not installed. It belongs at '$1'.")
                                           .replace("$1", manual.getFullPathName()));
        break;
    }
    case checkForRelease:
    {
        PromptRequest r;
        r.title = TRANS("Ombra web site");
        r.text = TRANS("Please visit the TORVEX Ombra product page to check for new software releases.");
        r.buttons = {TRANS("Open in browser"), TRANS("Cancel")};
        r.icon = PromptRequest::Icon::question;
        // show returns the index of the pressed button, so 0 is "Open in browser". Changing the
        // order of r.buttons would change what this test means.
        if (PromptService::show(r) == 0)
            host.openWithSystem(productPageAddress);
        break;
    }
    case about:
        PromptService::showMessage(getAppDescription(), getRightsLine());
        break;
    case resetWindowLayout:
        host.doResetWindows();
        break;
    default:
        break;
    }
}

void AppCommands::doNewShow()
{
    // Consent is asked before the chooser appears, but the show is closed only once the new file
    // has been made.
    if (!confirmClosingShow())
        return;

    auto suggestion =
        ShowFileOpener::chooserFolder(host.getSetting("fileChooserDir")).getChildFile("Show-Name.omb");

    // Each refused name goes round again with that name as the suggestion; the loop ends only on a
    // cancelled chooser or an opened show.
    for (;;)
    {
        auto chosen = host.chooseFileToSave(TRANS("Save the new show..."), suggestion, false);
        if (chosen == juce::File())
            return;
        // The folder is remembered as soon as one is chosen, even if the name is then refused.
        // Save as stores it only after a successful copy.
        host.setSetting("fileChooserDir", chosen.getParentDirectory().getFullPathName());
        // "Tour" becomes "Tour.omb" and "Tour.v2" becomes "Tour.v2.omb". This comes before the
        // checks below so that they test the name that will really be used.
        if (chosen.getFileExtension() != ".omb")
            chosen = juce::File(chosen.getFullPathName() + ".omb");
        suggestion = chosen;

        if (chosen.existsAsFile())
        {
            PromptService::showMessage(TRANS("Error"),
                                       TRANS("That show file already exists. Please try a different name"));
            continue;
        }
        if (!ShowFileOpener::nameIsWritable(chosen))
        {
            tellNameTooLong();
            continue;
        }
        // Making the empty file now shows that the location can be written while the old show is
        // still open.
        if (!chosen.create())
        {
            PromptService::showMessage(TRANS("Error"),
                                       TRANS("Failed saving file! Please try choosing a different location"));
            continue;
        }
        // Only now is the open show given up: a cancelled chooser keeps it.
        host.closeAllDocuments();
        // The database is set up in the chosen file first, then the file is opened through the
        // same call as an existing show.
        host.createShowDatabase(chosen);
        ShowFileOpener::open(chosen, host);
        return;
    }
}

void AppCommands::doSaveShowAs()
{
    const juce::String current = host.getCurrentShowPath();
    // An empty path is not absolute either, so this test also covers having no show open.
    if (!juce::File::isAbsolutePath(current))
    {
        // Nothing to copy: say so before asking for a name.
        tellNoShowIsOpen();
        return;
    }
    const juce::File currentFile(current);
    auto initial = ShowFileOpener::chooserFolder(currentFile.getParentDirectory().getFullPathName())
                       .getChildFile(currentFile.getFileName());
    for (;;)
    {
        const auto chosen = host.chooseFileToSave(TRANS("Save show as..."), initial, true);
        if (chosen == juce::File())
            return;
        initial = chosen;
        // Here the ending is demanded, not added as for a new show: "Tour" brings the message, and
        // the chooser returns with "Tour" suggested.
        if (chosen.getFileExtension() != ".omb")
        {
            PromptService::showMessage(TRANS("Error"),
                                       TRANS("Ombra filenames must end with '.omb'. Please try again"),
                                       PromptRequest::Icon::warning);
            continue;
        }
        if (!ShowFileOpener::nameIsWritable(chosen))
        {
            tellNameTooLong();
            continue;
        }
        // From the open connection: a show whose file was deleted or made read-only
        // while open can still be saved elsewhere.
        const auto copied = ShowFileOpener::copyShow(currentFile, chosen, TalvoDatabase::getInstance()->db);
        // A failed copy leads back to the chooser, and the current show has not been replaced,
        // since open is reached only after a good copy.
        if (!copied.ok)
        {
            PromptService::showMessage(
                TRANS("Error"),
                TRANS("Failed creating the new show file! Please try choosing a different location"),
                PromptRequest::Icon::warning);
            continue;
        }
        host.setSetting("fileChooserDir", chosen.getParentDirectory().getFullPathName());
        ShowFileOpener::open(chosen, host);
        return;
    }
}

juce::StringArray AppCommands::getMenuBarNames()
{
    // The positions matter: getMenuForIndex goes by index, 0 for File and 1 for Help, because the
    // names change with the language.
    return {TRANS("File"), TRANS("Help")};
}

juce::PopupMenu AppCommands::getMenuForIndex(int index, const juce::String&)
{
    juce::PopupMenu menu;
    if (index == 0)
    {
        menu.addCommandItem(&commandManager, newShow);
        menu.addCommandItem(&commandManager, openShow);
        menu.addCommandItem(&commandManager, saveShowAs);
        menu.addCommandItem(&commandManager, closeShow);
        juce::PopupMenu recent;
        // The setting is read each time the menu is built, and again in selectMenuItem to turn the
        // picked id back into a file.
        RecentShows::addToMenu(recent, host.getSetting("recentShows"));
        menu.addSubMenu(TRANS("Open recent show"), recent);
        menu.addSeparator();
        menu.addCommandItem(&commandManager, preferences);
        menu.addSeparator();
        menu.addCommandItem(&commandManager, standaloneMode);
        menu.addSeparator();
        menu.addCommandItem(&commandManager, exitProgram);
    }
    else if (index == 1)
    {
        menu.addCommandItem(&commandManager, checkForRelease);
        menu.addCommandItem(&commandManager, resetWindowLayout);
        juce::PopupMenu languages;
        const auto setting = host.getSetting("language");
        // English is also ticked while no language has been stored.
        languages.addItem(englishItem, "English", true, setting.isEmpty() || setting == "English");
        const auto files = host.getLanguageFiles();
        // The id follows the position in the whole file list, skipped files included. With de,
        // master and nl, de gets firstLanguageItem, nl gets firstLanguageItem + 2, and the id
        // between them stays unused, so selectMenuItem can index the list directly. Files beyond
        // lastLanguageItem are not offered.
        for (int i = 0; i < files.size() && firstLanguageItem + i <= lastLanguageItem; ++i)
        {
            const auto name = files[i].getFileNameWithoutExtension();
            // A name the settings file would store as another is not found again at
            // the next start, nor ticked here.
            if (name != "master" && StoredSettings::keepsAsItIs(name))
                languages.addItem(firstLanguageItem + i, name, true, name == setting);
        }
        menu.addSubMenu(TRANS("Language"), languages);
        menu.addCommandItem(&commandManager, readManual);
        menu.addCommandItem(&commandManager, about);
    }
    return menu;
}

void AppCommands::menuItemSelected(int id, int)
{
    EntryGuard::run("Menu", [&] { selectMenuItem(id); });
}

void AppCommands::selectMenuItem(int id)
{
    // This range is tested first, so the English and language ids must stay outside
    // firstRecentShowItem to 199. An id in none of the ranges does nothing here.
    if (id >= firstRecentShowItem && id < 200)
    {
        ShowFileOpener::open(RecentShows::fileForMenuItem(host.getSetting("recentShows"), id), host);
    }
    else if (id == englishItem)
    {
        // Without mappings TRANS returns the English text it is given.
        juce::LocalisedStrings::setCurrentMappings(nullptr);
        host.setSetting("language", "English");
        host.languageChanged();
    }
    else if (id >= firstLanguageItem && id <= lastLanguageItem)
    {
        const auto files = host.getLanguageFiles();
        const int index = id - firstLanguageItem;
        // The list is read afresh and may be shorter than when the menu was built; an index past
        // its end gives an empty File.
        const auto file = index < files.size() ? files[index] : juce::File();
        const auto name = file.getFileNameWithoutExtension();
        // The folder may have changed since the menu was made.
        if (!StoredSettings::keepsAsItIs(name))
        {
            TermMsg(TRANS("A language whose name the settings file can't keep was not chosen: ") + name);
            // Leaving here keeps both the current texts and the stored setting.
            return;
        }
        // "English" is the value the built-in item stores, so a file of that name selects the
        // built-in texts and is not loaded.
        if (name != "English")
            Languages::loadTranslationFile(file);
        else
            juce::LocalisedStrings::setCurrentMappings(nullptr);
        host.setSetting("language", name);
        // This comes last so that the host finds the new mappings and the stored setting already
        // in place.
        host.languageChanged();
    }
}
