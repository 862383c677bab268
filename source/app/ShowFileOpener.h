#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// What opening a show needs from the rest of the program. The main window
// provides the real one; tests provide a fake.
class ShowOpenHost
{
public:
    virtual ~ShowOpenHost() = default;

    // A show is open and the engine has at least one layer.
    virtual bool showIsPlaying() = 0;
    // The framework's chooser for one existing file; an empty file when cancelled.
    virtual juce::File chooseShowFile(const juce::File& startFolder) = 0;
    virtual juce::File fixtureLibraryFile() = 0;
    // Closes the show windows, the database connection and the fixture proxies.
    virtual void closeAllDocuments() = 0;
    virtual void setCurrentShowPath(const juce::String& path) = 0;
    // Opens the checked, current-version file as the show database (foreign keys,
    // temporary copies, the attached library); false when that fails.
    virtual bool openShowDatabase(const juce::File& show, const juce::File& library) = 0;
    // Fixture proxies, fonts, colours, event mappings, script engine, snapping,
    // library and device windows, window positions.
    virtual void loadShowIntoSystem() = 0;
    virtual void setWindowTitle(const juce::String& title) = 0;
    // The patch hint for an empty show, outputs, audio and MIDI.
    virtual void startShow() = 0;

    virtual juce::String getSetting(const juce::String& key) = 0;
    virtual void setSetting(const juce::String& key, const juce::String& value) = 0;
};

// Checking, upgrading and copying show files, and the open sequence built on it.
// Nothing is written to a file before its schema version is known to be one we
// open; an upgrade keeps an untouched backup and lands whole or not at all.
class ShowFileOpener
{
public:
    static constexpr int currentSchemaVersion = 11;
    static constexpr int oldestUpgradableVersion = 6;

    // A read-only look at a file.
    struct Probe
    {
        enum class Kind
        {
            sqliteError, // not readable as SQLite
            notAShow,    // no "PatchedFixtures" table
            show
        };
        Kind kind = Kind::notAShow;
        int schemaVersion = -1; // -1: no "SchemaVersion" row
        int errorCode = 0;
        juce::String errorName, errorMessage;
    };
    static Probe probe(const juce::File& file);

    // The statements that bring a show of fromVersion (6..10) to the current
    // version, without their own transaction brackets.
    static juce::StringArray upgradeStatements(int fromVersion);

    struct Outcome
    {
        bool ok = true;
        int errorCode = 0;
        juce::String errorName, errorMessage;
    };
    // Runs the upgrade and stamps the current version in one transaction; on any
    // failure everything is rolled back and the file is as it was.
    static Outcome upgrade(const juce::File& show, int fromVersion);

    // Where the backup of show goes: "<show>.backup", or, when that exists
    // already, the first free "<show>.backup-N".
    static juce::File backupFileFor(const juce::File& show);

    // A consistent copy of a show through SQLite's backup API; the target is
    // replaced. Copying a file onto itself does nothing and succeeds.
    static Outcome copyShow(const juce::File& source, const juce::File& target);

    // Where a file chooser starts: the preferred folder (the documents folder when
    // none is given), or the nearest existing folder above it.
    static juce::File chooserFolder(const juce::String& preferred);

    // The whole open sequence: confirm, locate, check, upgrade, open, bring the
    // program onto the show. True when the show is open.
    static bool open(juce::File file, ShowOpenHost& host);
};
