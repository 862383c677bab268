/*
 * Carries out show opening and closing for the application commands: database steps, settings and
 * support-folder paths are handled here, while windows and running subsystems are left to the
 * owner. An outside request enters at doFileOpen, which either hands this session to
 * ShowFileOpener or parks the file and starts a timer. The timer goes back through doFileOpen, so
 * a parked file meets the same checks again.
 */
#include "app/ShowSession.h"

#include "base/TermMsg.h"
#include "database/ShowFile.h"
#include "database/ShowSchema.h"
#include "database/TalvoDatabase.h"
#include "fixtures/FixtureImport.h"
#include "ui/ModalLoop.h"
#include "ui/StoredSettings.h"

#include <utility>

ShowSession::ShowSession(Owner& o, juce::PropertySet& s, const juce::File& support)
    : owner(o), settings(s), supportFolder(support)
{
}

bool ShowSession::showIsPlaying()
{
    return showIsOpen() && owner.engineHasLayers();
}

juce::File ShowSession::chooseShowFile(const juce::File& startFolder)
{
    return owner.chooseShowFile(startFolder);
}

// AppShell::prepareSupportFolder builds the starter library under this same file name, so the two
// must stay equal.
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

bool ShowSession::showChangeMustWait()
{
    // A field being typed into keeps its show: the question that closing it may ask
    // would take the keys still meant for the field.
    return FixtureImport::isBusy() || ModalLoop::dialogIsOpen() || ModalLoop::fieldIsBeingEdited();
}

bool ShowSession::doFileOpen(const juce::File& file)
{
    if (showChangeMustWait())
    {
        TermMsg("[Show] " +
                (FixtureImport::isBusy()
                     ? TRANS("A fixture import is running; this show opens when it has finished: ")
                 : ModalLoop::dialogIsOpen()
                     ? TRANS("A dialog is open; this show opens when it has closed: ")
                     : TRANS("A field is being typed into; this show opens when it has been left: ")) +
                file.getFullPathName());
        // A newer request overwrites the parked one and sets the count back, so it waits for two
        // quiet ticks of its own.
        pendingOpen = file;
        quietTicks = 0;
        startTimer(50);
        return false;
    }
    const bool opened = ShowFileOpener::open(file, *this);
    // A failed open can leave the earlier show in place; the owner is told only when no show is
    // open afterwards.
    if (!opened && !showIsOpen())
        owner.noShowAfterFailedOpen();
    return opened;
}

// Runs every 50 ms while a file is parked: the first quiet tick makes the count 1 and returns, the
// second makes it 2 and opens, and a busy tick in between puts it back to 0.
void ShowSession::timerCallback()
{
    if (showChangeMustWait())
    {
        quietTicks = 0;
        return;
    }
    // An ended dialog's loop still dispatches messages for a moment before the code that
    // waited for it goes on: a tick later that code has run.
    if (++quietTicks < 2)
        return;
    // The timer is stopped and the parked file taken out before the retry, because doFileOpen may
    // park it again and restart the timer; clearing either afterwards would lose that request.
    stopTimer();
    if (auto file = std::exchange(pendingOpen, std::nullopt))
        doFileOpen(*file);
}

void ShowSession::closeAllDocuments()
{
    if (refuseWhileImporting(TRANS("the show stays open.")))
        return;
    // The windows go while the database is still open, the fixture proxies only after it has
    // closed.
    currentShowPath.clear();
    owner.closeShowWindows();
    ShowFile::closeShow();
    owner.dropFixtureProxies();
}

bool ShowSession::openShowDatabase(const juce::File& show, const juce::File& library)
{
    if (refuseWhileImporting(TRANS("no other show is opened.")))
        return false;
    return ShowFile::openShow(show, library).status == ShowFile::OpenResult::Status::opened;
}

void ShowSession::loadShowIntoSystem()
{
    owner.loadShowIntoSystem();
}

void ShowSession::setWindowTitle(const juce::String& title)
{
    owner.setWindowTitle(title);
}

void ShowSession::startShow()
{
    owner.startShow();
}

// A key that was never stored gives an empty string.
juce::String ShowSession::getSetting(const juce::String& key)
{
    return settings.getValue(key);
}

void ShowSession::setSetting(const juce::String& key, const juce::String& value)
{
    settings.setValue(key, value);
}

void ShowSession::changeSetting(const juce::String& key,
                                const std::function<juce::String(const juce::String&)>& change)
{
    StoredSettings::change(settings, key, change);
}

bool ShowSession::showIsOpen()
{
    // Asking must not create the database, so a missing instance counts as no open show.
    auto* db = TalvoDatabase::getInstanceWithoutCreating();
    return db != nullptr && db->isOpen;
}

juce::File ShowSession::chooseFileToSave(const juce::String& title, const juce::File& initial, bool warn)
{
    return owner.chooseFileToSave(title, initial, warn);
}

void ShowSession::createShowDatabase(const juce::File& file)
{
    if (refuseWhileImporting(TRANS("no new show is created.")))
        return;
    ShowSchema::createNewShow(file);
}

void ShowSession::showStandaloneWindow()
{
    owner.showStandaloneWindow();
}

void ShowSession::doPreferences()
{
    owner.doPreferences();
}

void ShowSession::quit()
{
    owner.quit();
}

void ShowSession::doResetWindows()
{
    owner.doResetWindows();
}

juce::Array<juce::File> ShowSession::getLanguageFiles()
{
    return owner.getLanguageFiles();
}

void ShowSession::languageChanged()
{
    owner.languageChanged();
}

bool ShowSession::openWithSystem(const juce::String& what)
{
    return owner.openWithSystem(what);
}

juce::File ShowSession::manualFile()
{
    return supportFolder.getChildFile("Documentation/ombra.pdf");
}
