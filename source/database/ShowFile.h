#pragma once

#include <juce_core/juce_core.h>

// The database steps of opening and closing a show. The application shell wraps
// them with its questions, the version check and upgrade, and loading the rest of
// the system.
namespace ShowFile
{
struct OpenResult
{
    enum class Status
    {
        opened,         // a show: open flag set, library attached, version read
        libraryMissing, // nothing was touched
        notAShow        // the connection stays on the file with the open flag clear
    };

    Status status = Status::notAShow;
    // The "SchemaVersion" setting, -1 when the show has none.
    int schemaVersion = -1;
};

// Closes the current connection, opens the file and checks that it is a show (it
// holds "PatchedFixtures"), turns foreign keys on, deletes leftover temporary looks
// and cuelists, sets the open flag, attaches the fixture library as "Fixtures" and
// reads the schema version. A database error on the way is shown in the error box
// and makes the file count as not a show.
OpenResult openShow(const juce::File& show, const juce::File& fixtureLibrary);

// Closes the connection and clears the open flag.
void closeShow();

// Changes on every open and close: two equal readings mean the same show stayed open
// in between.
int generation();
} // namespace ShowFile
