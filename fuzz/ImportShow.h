#pragma once

#include "FuzzSupport.h"

#include "database/ShowSchema.h"
#include "database/TalvoDatabase.h"
#include "fixtures/StarterFixtureLibrary.h"

// The fixture-import targets' show: a new show in the process's folder with the
// starter library attached and emptied, so that each input's import starts from
// nothing. Any box fails the target. Called once from LLVMFuzzerInitialize.
namespace FuzzSupport
{
inline const char* const emptyFixtureLibrary =
    "DELETE FROM FdChannelRange; DELETE FROM FdChannelModes; DELETE FROM FdChannels;"
    "DELETE FROM FdFixtureModes; DELETE FROM FdFixtures; DELETE FROM FdManufacturers;";

inline void openImportShow(const char* showName)
{
    quietLoopbackOnly();
    answerPrompts(
        [](const PromptRequest& r)
        {
            fail("unexpected box", r.title + ": " + r.text);
            return 0;
        });
    const auto library = tempFolder().getChildFile("Fixtures.omb");
    if (!createStarterFixtureLibrary(library) ||
        !ShowSchema::createNewShow(tempFolder().getChildFile(showName)))
        fail("no show", "the show or its fixture library could not be created");
    auto* db = TalvoDatabase::getInstance();
    db->execQuery("ATTACH DATABASE ? AS Fixtures", {library.getFullPathName()});
    // Nothing needs to survive a crash.
    db->execDML(
        "PRAGMA synchronous=OFF; PRAGMA Fixtures.synchronous=OFF; PRAGMA Fixtures.journal_mode=MEMORY;");
    db->execDML(emptyFixtureLibrary);
}
} // namespace FuzzSupport
