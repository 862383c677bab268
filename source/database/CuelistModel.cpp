#include "database/CuelistModel.h"

#include "database/TalvoDatabase.h"

CuelistModel::CuelistModel(int cuelistId) : DbModel(cuelistId, "Cuelists", "CuelistID") {}

std::vector<AudioEventModel> CuelistModel::getAudioEvents() const
{
    std::vector<AudioEventModel> events;
    for (int eventId : TalvoDatabase::getInstance()->getIdList(
             "SELECT AudioEventID FROM AudioEvents WHERE CuelistID = ? ORDER BY StartTimeMs", {id}))
        events.emplace_back(eventId);
    return events;
}

void CuelistModel::deleteAllAudioEvents()
{
    for (auto& event : getAudioEvents())
        event.deleteAudioEvent();
}
