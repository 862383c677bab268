#pragma once

#include <juce_core/juce_core.h>

class CppSQLite3DB;

// Checking, upgrading and copying show files. Nothing is written to a file before its
// schema version is known to be one we open; an upgrade keeps an untouched backup
// and lands whole or not at all.
class ShowFileProbe
{
public:
    static constexpr int currentSchemaVersion = 11;
    static constexpr int oldestUpgradableVersion = 6;

    struct Outcome
    {
        bool ok = true;
        int errorCode = 0;
        juce::String errorName, errorMessage;
    };

    // A look at a file that writes nothing to it. A show of a version we open is
    // checked whole (its pages, and every table a show has, after the upgrade it
    // needs), so that a file the open would fail on is refused before anything else
    // is touched.
    struct Probe
    {
        enum class Kind
        {
            sqliteError, // not readable as SQLite, damaged, or missing a table
            notAShow,    // not a regular file, or no "PatchedFixtures" table
            show
        };
        Kind kind = Kind::notAShow;
        int schemaVersion = -1; // -1: no "SchemaVersion" row
        int errorCode = 0;
        juce::String errorName, errorMessage;
        // A write to the file was cut off (its journal is left beside it): what was
        // read is the file as SQLite rolls it back on the first open that may write.
        bool interruptedWrite = false;
        // A show of an upgradable version: the upgrade as tried on a copy in memory.
        Outcome upgradeTrial;
    };
    static Probe probe(const juce::File& file);

    // The first of the database file and the journal, log and shared-memory files
    // SQLite opens beside it that is no regular file (a fifo would hold the open for
    // good, a device would feed it without end): a missing database file too, a side
    // file only when it is there. A default File when all are fit to open.
    static juce::File firstIrregularFile(const juce::File& database);

    // Why the show can't be written where it lies, in words: the file is read-only,
    // or its folder, where SQLite writes its journal; empty when it can.
    static juce::String whyNotWritable(const juce::File& show);
    // The longest name, in bytes, of a show file SQLite can write: the journal it keeps
    // beside the file while it writes, named after it with "-journal", must fit in a
    // folder's entry (255 bytes) too.
    static constexpr int longestNameBytes = 247;
    static bool nameIsWritable(const juce::File& show);
    // Why an upgrade in place can't be made, in words: the show can't be written, or
    // its folder has no room for the backup and the upgrade's journal; empty when
    // nothing stands in its way.
    static juce::String whyNotUpgradable(const juce::File& show);

    // What this program is about to do with a database: read it (the fixture library an
    // open attaches), or write it (a show: the open's own writes, a rollback, an upgrade).
    enum class Use
    {
        reading,
        writing
    };
    // Whether another program holds a lock on the database that this use would wait on
    // for good: for a write, a writer in the middle of a write, or a reader in the middle
    // of a read (of a WAL database, only a writer); for a read, a writer committing. The
    // kernel is asked about the file itself, so nothing is written, a cut-off write stays
    // as it is, and a share's other computers are asked too; a lock whose holder is
    // unknown (one of an open file description) counts, a lock of this program never.
    static bool inUseByAnotherProgram(const juce::File& database, Use use = Use::writing);
    // The process, other than this one, whose lock on the database or its -shm this use
    // would wait on: its name and id, empty when none is found or its holder is unknown.
    static juce::String lockHolderOf(const juce::File& database, Use use = Use::writing);
    // "The show file is in use by another program", with the holder when it is found.
    static juce::String inUseWords(const juce::File& show);
    // The sentence, with the holder of the lock this use would wait on when it is found.
    static juce::String inUseWords(const juce::File& database, const juce::String& sentence, Use use);
    // Whether programs on other computers may have the file open as well: true unless
    // it lies on a file system known to be this computer's own (a disk, a stick, its
    // memory); a network file system, a FUSE one or one not known counts as shared.
    static bool reachableFromOtherComputers(const juce::File& file);

    // Rolls back the cut-off write of a file whose probe said so, as SQLite does on an
    // open that may write.
    static Outcome finishInterruptedWrite(const juce::File& file);

    // The statements that bring a show of fromVersion (6..10) to the current
    // version, without their own transaction brackets.
    static juce::StringArray upgradeStatements(int fromVersion);

    // Runs the upgrade and stamps the current version in one transaction; on any
    // failure everything is rolled back and the file is as it was.
    static Outcome upgrade(const juce::File& show, int fromVersion);

    // Where the backup of show goes: "<show>.backup", or, when that exists
    // already, the first free "<show>.backup-N".
    static juce::File backupFileFor(const juce::File& show);

    // A consistent copy of a show through SQLite's backup API; the target is
    // replaced. Copying a file onto itself does nothing and succeeds.
    static Outcome copyShow(const juce::File& source, const juce::File& target);
    // The same from `open` when that connection is on `source`: what the program
    // holds is copied even when the file was deleted or cannot be read any more.
    static Outcome copyShow(const juce::File& source, const juce::File& target, const CppSQLite3DB& open);
};
