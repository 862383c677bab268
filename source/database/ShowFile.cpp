#include "database/ShowFile.h"

#include "base/PromptService.h"
#include "database/CuelistModel.h"
#include "database/LookModel.h"
#include "database/ShowFileProbe.h"
#include "database/TalvoDatabase.h"
#include "database/TempRows.h"
#include "database/ThingModel.h"

#include <atomic>

namespace
{
std::atomic<int> showGeneration{0};
} // namespace

ShowFile::OpenResult ShowFile::openShow(const juce::File& show, const juce::File& fixtureLibrary)
{
    OpenResult result;
    // The library is opened as the show is: a fifo there would hold the open for good.
    if (ShowFileProbe::firstIrregularFile(fixtureLibrary) != juce::File())
    {
        result.status = OpenResult::Status::libraryMissing;
        return result;
    }

    auto* database = TalvoDatabase::getInstance();
    ++showGeneration;
    database->db.close();
    database->isOpen = false;
    // SQLite would wait on a fifo for a writer that never comes.
    if (ShowFileProbe::firstIrregularFile(show) != juce::File())
        return result;
    try
    {
        database->db.open(show.getFullPathName().toRawUTF8());
        database->showOpened();
        if (database->db.execScalar("select count(*) from sqlite_master where type='table' and name=?",
                                    {"PatchedFixtures"}) == 0)
            return result;
        database->announceIfNotWritable();
        database->db.execDML("PRAGMA foreign_keys = ON;");

        // Every list is read whole before the first deletion. The cuelists go first:
        // a temporary cuelist's cues may play a temporary look, which the foreign
        // keys would not let go while they exist.
        // Copies another running program edits with are its own.
        for (int cuelistId : TempRows::leftovers(database->db, TempRows::Table::cuelists))
            CuelistModel(cuelistId).deleteCuelist();
        for (int lookId : TempRows::leftovers(database->db, TempRows::Table::looks))
            LookModel(lookId).deleteLook();
        database->isOpen = true;
    }
    catch (const CppSQLite3Exception& error)
    {
        PromptService::showMessage(CppSQLite3Exception::errorCodeAsString(error.errorCode()),
                                   error.errorText());
        database->isOpen = false;
        return result;
    }

    database->execQuery("ATTACH DATABASE ? AS Fixtures", {fixtureLibrary.getFullPathName()});
    result.status = OpenResult::Status::opened;
    result.schemaVersion = ThingModel().getIntThing("SchemaVersion", -1);
    return result;
}

void ShowFile::closeShow()
{
    ++showGeneration;
    auto* database = TalvoDatabase::getInstance();
    database->db.close();
    database->isOpen = false;
}

int ShowFile::generation()
{
    return showGeneration;
}
