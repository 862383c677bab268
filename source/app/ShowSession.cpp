#include "app/ShowSession.h"

#include "base/TermMsg.h"
#include "database/ShowFile.h"
#include "database/ShowSchema.h"
#include "database/TalvoDatabase.h"
#include "fixtures/FixtureImport.h"
#include "ui/HtmlHelpWindow.h"

#include <utility>

ShowSession::ShowSession(juce::PropertySet& s, const juce::File& support)
    : settings(s), supportFolder(support)
{
}

bool ShowSession::showIsPlaying()
{
    return showIsOpen() && hooks.engineHasLayers && hooks.engineHasLayers();
}

juce::File ShowSession::chooseShowFile(const juce::File& startFolder)
{
    if (hooks.chooseShowFile)
        return hooks.chooseShowFile(startFolder);
    juce::FileChooser chooser(TRANS("Choose a show..."), startFolder, "*", false);
    return chooser.browseForFileToOpen() ? chooser.getResult() : juce::File();
}

juce::File ShowSession::fixtureLibraryFile()
{
    return supportFolder.getChildFile("Fixtures.omb");
}

bool ShowSession::refuseWhileImporting(const juce::String& what)
{
    if (!FixtureImport::isBusy())
        return false;
    TermMsg("[Show] " + TRANS("A fixture import is running: ") + what);
    return true;
}

bool ShowSession::doFileOpen(const juce::File& file)
{
    if (FixtureImport::isBusy())
    {
        TermMsg("[Show] " + TRANS("A fixture import is running; this show opens when it has finished: ") +
                file.getFullPathName());
        pendingOpen = file;
        startTimer(100);
        return false;
    }
    return ShowFileOpener::open(file, *this);
}

void ShowSession::timerCallback()
{
    if (FixtureImport::isBusy())
        return;
    stopTimer();
    if (auto file = std::exchange(pendingOpen, std::nullopt))
        doFileOpen(*file);
}

void ShowSession::closeAllDocuments()
{
    if (refuseWhileImporting(TRANS("the show stays open.")))
        return;
    currentShowPath.clear();
    if (hooks.closeShowWindows)
        hooks.closeShowWindows();
    ShowFile::closeShow();
    if (hooks.dropFixtureProxies)
        hooks.dropFixtureProxies();
}

bool ShowSession::openShowDatabase(const juce::File& show, const juce::File& library)
{
    if (refuseWhileImporting(TRANS("no other show is opened.")))
        return false;
    return ShowFile::openShow(show, library).status == ShowFile::OpenResult::Status::opened;
}

void ShowSession::loadShowIntoSystem()
{
    if (hooks.loadShowIntoSystem)
        hooks.loadShowIntoSystem();
}

void ShowSession::setWindowTitle(const juce::String& title)
{
    if (hooks.setWindowTitle)
        hooks.setWindowTitle(title);
}

void ShowSession::startShow()
{
    if (hooks.startShow)
        hooks.startShow();
}

juce::String ShowSession::getSetting(const juce::String& key)
{
    return settings.getValue(key);
}

void ShowSession::setSetting(const juce::String& key, const juce::String& value)
{
    settings.setValue(key, value);
}

bool ShowSession::showIsOpen()
{
    auto* db = TalvoDatabase::getInstanceWithoutCreating();
    return db != nullptr && db->isOpen;
}

juce::File ShowSession::chooseFileToSave(const juce::String& title, const juce::File& initial, bool warn)
{
    if (hooks.chooseFileToSave)
        return hooks.chooseFileToSave(title, initial, warn);
    juce::FileChooser chooser(title, initial, "*.omb", false);
    return chooser.browseForFileToSave(warn) ? chooser.getResult() : juce::File();
}

void ShowSession::createShowDatabase(const juce::File& file)
{
    if (refuseWhileImporting(TRANS("no new show is created.")))
        return;
    ShowSchema::createNewShow(file);
}

void ShowSession::showStandaloneWindow()
{
    if (hooks.showStandaloneWindow)
        hooks.showStandaloneWindow();
}

void ShowSession::doPreferences()
{
    if (hooks.doPreferences)
        hooks.doPreferences();
}

void ShowSession::quit()
{
    if (hooks.quit)
        hooks.quit();
}

void ShowSession::doResetWindows()
{
    if (hooks.doResetWindows)
        hooks.doResetWindows();
}

juce::Array<juce::File> ShowSession::getLanguageFiles()
{
    return hooks.getLanguageFiles ? hooks.getLanguageFiles() : juce::Array<juce::File>();
}

void ShowSession::languageChanged()
{
    if (hooks.languageChanged)
        hooks.languageChanged();
}

bool ShowSession::openWithSystem(const juce::String& what)
{
    if (hooks.openWithSystem)
        return hooks.openWithSystem(what);
    return HtmlHelpWindow::openInBrowser(what);
}

juce::File ShowSession::manualFile()
{
    return supportFolder.getChildFile("Documentation/ombra.pdf");
}
