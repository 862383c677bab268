#include "database/CuelistModel.h"

#include "database/TalvoDatabase.h"

CuelistModel::CuelistModel(int rowId) : DbModel(rowId, "Cuelists", "CuelistID") {}

std::vector<CueModel> CuelistModel::getCues()
{
    std::vector<CueModel> cues;
    for (int cueId : TalvoDatabase::getInstance()->getIdList(
             "SELECT CueID FROM Cues WHERE CuelistID = ? ORDER BY NumberMajor, NumberMinor", {id}))
        cues.emplace_back(cueId);
    return cues;
}

std::vector<AudioEventModel> CuelistModel::getAudioEvents()
{
    std::vector<AudioEventModel> events;
    for (int eventId : TalvoDatabase::getInstance()->getIdList(
             "SELECT AudioEventID FROM AudioEvents WHERE CuelistID = ? ORDER BY StartTimeMs", {id}))
        events.emplace_back(eventId);
    return events;
}

bool CuelistModel::deleteAllCues()
{
    auto* database = TalvoDatabase::getInstance();
    database->startTransaction();
    for (auto& cue : getCues())
        cue.deleteCue();
    return database->endTransaction();
}

void CuelistModel::deleteAllAudioEvents()
{
    for (auto& event : getAudioEvents())
        event.deleteAudioEvent();
}

bool CuelistModel::deleteCuelist()
{
    if (!deleteAllCues())
        return false;
    deleteAllAudioEvents();
    auto* database = TalvoDatabase::getInstance();
    database->execQuery("DELETE FROM Cuelists WHERE CuelistID=?", {id});
    return database->lastStatementSucceeded();
}
