#include "database/CueModel.h"

#include "database/LookModel.h"
#include "database/TalvoDatabase.h"

CueModel::CueModel(int rowId) : DbModel(rowId, "Cues", "CueID") {}

void CueModel::createCue(int cuelistId, int lookId)
{
    auto* database = TalvoDatabase::getInstance();
    const juce::String name = LookModel(lookId).getStringField("Name");
    database->execQuery("INSERT INTO Cues(CuelistID, LookID, Name, NumberMajor) VALUES(?, ?, ?, 9999999)",
                        {cuelistId, lookId, name});
    id = database->lastInsertId();
    reportChange(dbChangeComplete);
}

std::vector<TriggerModel> CueModel::getTriggers()
{
    std::vector<TriggerModel> triggers;
    for (int triggerId :
         TalvoDatabase::getInstance()->getIdList("SELECT TriggerID FROM Triggers WHERE CueID = ?", {id}))
        triggers.emplace_back(triggerId);
    return triggers;
}

void CueModel::deleteCue()
{
    auto* database = TalvoDatabase::getInstance();
    // Triggers refer to the cue, so they go first.
    for (const auto& trigger : getTriggers())
    {
        database->execQuery("DELETE FROM Triggers WHERE CueID=? AND TriggerID=?", {id, trigger.id});
        reportChange(dbChangeComplete);
    }
    database->execQuery("DELETE FROM Cues WHERE CueID=?", {id});
}
