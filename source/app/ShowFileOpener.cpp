#include "app/ShowFileOpener.h"

#include "app/RecentShows.h"
#include "app/TalvoProApp.h"
#include "base/PromptService.h"
#include "base/RegularFile.h"
#include "base/TermMsg.h"

#include <sqlite3.h>

#include <cerrno>
#include <climits>

#include <sys/stat.h>

namespace
{
void showDatabaseError(const ShowFileOpener::Outcome& o)
{
    PromptService::showMessage(o.errorName, o.errorMessage);
}

void refuse(ShowOpenHost& host)
{
    // A refused file leaves no show behind, and no title of one.
    host.closeAllDocuments();
    host.setWindowTitle(TRANS("No show loaded"));
}
// A show that is playing is closed only when the user agrees.
bool agreeToClosePlayingShow(ShowOpenHost& host)
{
    return !host.showIsPlaying() ||
           PromptService::askYesNo(TRANS("Close current OMBRA show?"),
                                   TRANS("Do you really want to close the current show? This will stop all "
                                         "active cues & cuelists!"),
                                   PromptRequest::Icon::warning);
}

// Whether the system takes no file by this path: the whole path, or a name in it, is
// longer than it opens by. Such a file may well be there; no chooser can reach it.
bool pathTooLong(const juce::File& file)
{
    struct stat info
    {
    };
    return ::stat(file.getFullPathName().toRawUTF8(), &info) != 0 && errno == ENAMETOOLONG;
}

// The file to open: the one named when it exists, else the one the user picks after
// a box that says why; false when the user picks none, or after the box for a path
// the system can't open.
bool locateShowFile(juce::File& file, ShowOpenHost& host)
{
    const bool named = file != juce::File();
    if (named && file.existsAsFile())
        return true;
    if (named && pathTooLong(file))
    {
        // Why comes first: a box cuts off what follows a path too long to wrap, so the
        // path is given last, its middle left out where it is long.
        const auto path = file.getFullPathName();
        const auto shown =
            path.length() > 200 ? path.substring(0, 80) + " ... " + path.substring(path.length() - 80) : path;
        PromptService::showMessage(
            TRANS("Show file path too long"),
            (path.getNumBytesAsUTF8() >= PATH_MAX
                 ? TRANS("This path is longer than the system opens a file by (4,095 bytes), so the show "
                         "can't be opened.")
                 : TRANS("A name in this path is longer than the system opens a file by, so the show "
                         "can't be opened.")) +
                " " + TRANS("Move the show to a folder with a shorter path and open it from there.") +
                "\n\n" + shown);
        return false;
    }
    if (named && file.isDirectory())
        PromptService::showMessage(
            TRANS("Show file is a folder"),
            file.getFullPathName() + "\n\n" +
                TRANS("This is a folder, not a show file. Please locate the file in the next window..."));
    else if (named)
        PromptService::showMessage(
            TRANS("Show file not found"),
            file.getFullPathName() + "\n\n" +
                TRANS("The show file could not be found. Please locate the file in the next window..."));
    const auto chosen = host.chooseShowFile(ShowFileOpener::chooserFolder(host.getSetting("fileChooserDir")));
    if (chosen == juce::File())
        return false;
    file = chosen;
    host.setSetting("fileChooserDir", file.getParentDirectory().getFullPathName());
    return true;
}

// No show opens without the fixture library.
bool fixtureLibraryPresent(const juce::File& library)
{
    if (ShowFileOpener::firstIrregularFile(library) == juce::File())
        return true;
    PromptService::showMessage(
        TRANS("Error"),
        TRANS("The 'Fixtures.omb' fixture library file must be in the same folder as the Ombra program."));
    return false;
}

// The box for a show another program holds a lock on, naming that program.
void showInUse(const juce::File& file, const juce::String& consequence)
{
    PromptService::showMessage(TRANS("Show in use"),
                               file.getFullPathName() + "\n\n" + ShowFileOpener::inUseWords(file) + ", " +
                                   consequence + " " +
                                   TRANS("Try again once that program has let go of the show."),
                               PromptRequest::Icon::warning);
}

enum class VersionVerdict
{
    current,
    upgrade,
    refused // after its box
};

VersionVerdict checkVersion(const ShowFileOpener::Probe& p, const juce::File& file)
{
    using Kind = ShowFileOpener::Probe::Kind;
    const auto path = file.getFullPathName();
    if (p.kind == Kind::sqliteError && (p.errorCode == SQLITE_BUSY || p.errorCode == SQLITE_LOCKED))
    {
        // Another program is writing it (or about to): the file may be a good show.
        showInUse(file, TRANS("so it can't be opened."));
        return VersionVerdict::refused;
    }
    if (p.kind != Kind::show)
    {
        // Text that is no database at all gets the same one message as an empty
        // file: SQLite's own words would not name the file.
        if (p.kind == Kind::sqliteError && p.errorCode != SQLITE_NOTADB)
            PromptService::showMessage(p.errorName, p.errorMessage);
        PromptService::showMessage(TRANS("Error"),
                                   TRANS(file.getFileName() + " is not a valid Ombra show file."));
        return VersionVerdict::refused;
    }
    if (p.schemaVersion == -1)
    {
        PromptService::showMessage(TRANS("Invalid show file"),
                                   path + "\n\n" +
                                       TRANS("There is a problem with this show file. Please contact ") +
                                       TRANS("the Ombra support team") + TRANS(" for assistance."));
        return VersionVerdict::refused;
    }
    if (p.schemaVersion > ShowFileOpener::currentSchemaVersion)
    {
        PromptService::showMessage(TRANS("Incompatible show file"),
                                   path + "\n\n" +
                                       TRANS("This show was created with an newer version of Ombra. "
                                             "Before you can open it, you must "
                                             "download and run the latest Ombra installer."));
        return VersionVerdict::refused;
    }
    return p.schemaVersion == ShowFileOpener::currentSchemaVersion ? VersionVerdict::current
                                                                   : VersionVerdict::upgrade;
}

// An old show the upgrade would be made on that can't be written where it lies (the
// backup and the upgrade's journal go beside it) is refused before the upgrade is
// offered: a yes could only be followed by this box. True after it.
bool refusedWhereItLies(const juce::File& file, const ShowFileOpener::Probe& p)
{
    if (p.schemaVersion < ShowFileOpener::oldestUpgradableVersion || !p.upgradeTrial.ok)
        return false;
    const auto why = ShowFileOpener::whyNotUpgradable(file);
    if (why.isEmpty())
        return false;
    PromptService::showMessage(TRANS("Cannot upgrade show"),
                               file.getFullPathName() + "\n\n" +
                                   TRANS("This show can't be upgraded where it lies:") + " " + why + ". " +
                                   TRANS("Copy it to a folder you can write to and open the copy."));
    return true;
}

// Asks whether an old show may be upgraded; false (after its box) when the user
// declines or the upgrade cannot be made: a beta show, or one the upgrade, tried on a
// copy, fails on.
bool agreeToUpgrade(const juce::File& file, const ShowFileOpener::Probe& p)
{
    const auto path = file.getFullPathName();
    PromptRequest ask;
    ask.title = TRANS("Upgrade show");
    ask.text =
        path + "\n\n" +
        TRANS("This show was created with an old version of Ombra.\nDo you want to upgrade it to work with "
              "this version?\n\nNote: You should backup the show file before upgrading.\nOnce upgraded, "
              "the show will not load into older versions of Ombra.");
    ask.buttons = {TRANS("Upgrade Show"), TRANS("Cancel")};
    if (PromptService::show(ask) != 0)
        return false;
    if (p.schemaVersion < ShowFileOpener::oldestUpgradableVersion)
    {
        PromptService::showMessage(
            TRANS("Cannot upgrade beta show"),
            TRANS("This show was created with a beta version of Ombra, and cannot be upgraded."));
        return false;
    }
    if (!p.upgradeTrial.ok)
    {
        showDatabaseError(p.upgradeTrial);
        TermMsg(
            TRANS("Error: Upgrading show file '$1' failed; the file was left as it was").replace("$1", path));
        return false;
    }
    return true;
}

// Another program's lock would make the open fail once the playing show is closed:
// the rollback of a cut-off write, the upgrade and the open's own writes all wait on
// it, a reader's too; and the open reads the fixture library it attaches, which a
// writer committing would hold up. True after the box that names the file and the
// program.
bool refusedAsInUse(const juce::File& file, const juce::File& library, VersionVerdict verdict)
{
    if (ShowFileOpener::inUseByAnotherProgram(file))
    {
        showInUse(file, verdict == VersionVerdict::upgrade ? TRANS("so it can't be upgraded.")
                                                           : TRANS("so it can't be opened."));
        return true;
    }
    using Use = ShowFileOpener::Use;
    // Named where it really lies, as the show is.
    const auto held = RegularFile::resolved(library);
    if (!ShowFileOpener::inUseByAnotherProgram(held, Use::reading))
        return false;
    PromptService::showMessage(
        TRANS("Fixture library in use"),
        held.getFullPathName() + "\n\n" +
            ShowFileOpener::inUseWords(held, TRANS("The fixture library is in use by another program"),
                                       Use::reading) +
            ", " + TRANS("so no show can be opened.") + " " +
            TRANS("Try again once that program has let go of the fixture library."),
        PromptRequest::Icon::warning);
    return true;
}

// Keeps a backup copy and upgrades; false (after its box) when either fails.
bool upgradeAfterBackup(const juce::File& file, int fromVersion)
{
    const auto path = file.getFullPathName();
    const auto backup = ShowFileOpener::backupFileFor(file);
    TermMsg(TRANS("Backing up original show file to '$1'").replace("$1", backup.getFullPathName()));
    if (!file.copyFileTo(backup))
    {
        TermMsg(TRANS("Error: Could not back up the show file to '$1'; the show was not upgraded")
                    .replace("$1", backup.getFullPathName()));
        PromptService::showMessage(TRANS("Error"),
                                   TRANS("The show file could not be backed up, so it was not upgraded:") +
                                       "\n\n" + backup.getFullPathName());
        return false;
    }

    const auto upgraded = ShowFileOpener::upgrade(file, fromVersion);
    if (!upgraded.ok)
    {
        showDatabaseError(upgraded);
        TermMsg(
            TRANS("Error: Upgrading show file '$1' failed; the file was left as it was").replace("$1", path));
        return false;
    }
    TermMsg(TRANS("Upgraded show file '$1' to work with this release of Ombra").replace("$1", path));
    return true;
}

// The program onto the open show, then the settings and the title that name it.
void bringProgramOntoShow(const juce::File& file, ShowOpenHost& host)
{
    const auto path = file.getFullPathName();
    host.loadShowIntoSystem();
    // Both programs open shows: the show goes to the front of the list as the file
    // holds it, and is the last one there even when it was so when this program read it.
    const auto stored = RecentShows::storedForm(path);
    host.changeSetting("lastShow", [stored](const juce::String&) { return stored; });
    host.changeSetting("recentShows",
                       [path](const juce::String& list) { return RecentShows::withShowAtFront(list, path); });
    host.setWindowTitle(getAppDescription() + " | " + file.getFileNameWithoutExtension());
    host.startShow();
}
} // namespace

juce::File ShowFileOpener::chooserFolder(const juce::String& preferred)
{
    auto folder = juce::File::isAbsolutePath(preferred)
                      ? juce::File(preferred)
                      : juce::File::getSpecialLocation(juce::File::userDocumentsDirectory);
    // A folder that was moved or deleted: its nearest surviving parent.
    while (!folder.isDirectory() && folder.getParentDirectory() != folder)
        folder = folder.getParentDirectory();
    return folder;
}

bool ShowFileOpener::open(juce::File file, ShowOpenHost& host)
{
    // Everything that can refuse the file, and every question but the last, comes
    // before the open show is asked about or touched: a mistyped path, a file that is
    // no show or a damaged one, or a declined upgrade costs nothing.
    if (!locateShowFile(file, host))
        return false;
    // A link is followed once: the checks, the backup and SQLite's journal all go
    // where the show really lies.
    file = RegularFile::resolved(file);
    const auto library = host.fixtureLibraryFile();
    if (!fixtureLibraryPresent(library))
        return false;
    auto p = probe(file);
    auto verdict = checkVersion(p, file);
    if (verdict == VersionVerdict::refused)
        return false;
    // Held by another program, it is refused before any question: a yes to the upgrade
    // could only be followed by this box.
    if (refusedAsInUse(file, library, verdict))
        return false;
    if (verdict == VersionVerdict::upgrade && (refusedWhereItLies(file, p) || !agreeToUpgrade(file, p)))
        return false;
    // Another program may have taken the show while the upgrade question stood.
    if (verdict == VersionVerdict::upgrade && refusedAsInUse(file, library, verdict))
        return false;
    if (!agreeToClosePlayingShow(host))
        return false;
    // Another program may have taken the show while the question stood.
    if (refusedAsInUse(file, library, verdict))
        return false;

    // From here on the previous show is gone.
    host.closeAllDocuments();
    host.setCurrentShowPath(file.getFullPathName());

    if (p.interruptedWrite)
    {
        const auto rolledBack = finishInterruptedWrite(file);
        if (!rolledBack.ok)
        {
            showDatabaseError(rolledBack);
            refuse(host);
            return false;
        }
        TermMsg(TRANS("Show file '$1' had a write cut off; it was rolled back to its last saved state")
                    .replace("$1", file.getFullPathName()));
    }

    // An old show is upgraded (nothing was written to it until now) and checked again.
    if (verdict == VersionVerdict::upgrade)
    {
        if (!upgradeAfterBackup(file, p.schemaVersion) ||
            checkVersion(probe(file), file) != VersionVerdict::current)
        {
            refuse(host);
            return false;
        }
    }

    // Open it for real: foreign keys, temporary copies, the library.
    if (!host.openShowDatabase(file, library))
    {
        refuse(host);
        return false;
    }
    bringProgramOntoShow(file, host);
    return true;
}
