#include "database/ShowFile.h"

#include "base/PromptService.h"
#include "database/CuelistModel.h"
#include "database/LookModel.h"
#include "database/TalvoDatabase.h"
#include "database/ThingModel.h"

#include <atomic>

namespace
{
std::atomic<int> showGeneration{0};

std::vector<int> readIds(CppSQLite3DB& db, const char* sql)
{
    std::vector<int> ids;
    for (auto q = db.execQuery(sql); !q.eof(); q.nextRow())
        ids.push_back(q.getIntField(0));
    return ids;
}
} // namespace

ShowFile::OpenResult ShowFile::openShow(const juce::File& show, const juce::File& fixtureLibrary)
{
    OpenResult result;
    if (!fixtureLibrary.existsAsFile())
    {
        result.status = OpenResult::Status::libraryMissing;
        return result;
    }

    auto* database = TalvoDatabase::getInstance();
    ++showGeneration;
    database->db.close();
    database->isOpen = false;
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
        for (int cuelistId :
             readIds(database->db, "SELECT CuelistID FROM Cuelists WHERE IsTemp=1 ORDER BY Number"))
            CuelistModel(cuelistId).deleteCuelist();
        for (int lookId : readIds(database->db, "SELECT LookID FROM Looks WHERE IsTemp=1 ORDER BY Number"))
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
