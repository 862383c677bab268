#include "database/ShowControlModel.h"

#include "database/TalvoDatabase.h"

ShowControlModel::ShowControlModel(int rowId) : DbModel(rowId, "ShowControls", "ShowControlID") {}

bool ShowControlModel::createShowControl(int lookId, int cuelistId)
{
    auto* database = TalvoDatabase::getInstance();
    database->execQuery("INSERT INTO ShowControls(LookID, CuelistID) VALUES(?,?)", {lookId, cuelistId});
    id = database->lastInsertId();
    if (id == 0)
        return false;
    reportChange(dbChangeComplete);
    return true;
}

bool ShowControlModel::deleteShowControl()
{
    // Triggers refer to the cell without cascading, so they go first.
    for (const auto& trigger : getTriggers())
    {
        TriggerModel::deleteTriggerOf(TriggerOwner::showControl, id, trigger.id);
        reportChange(dbChangeComplete);
    }
    auto* database = TalvoDatabase::getInstance();
    database->execQuery("DELETE FROM ShowControls WHERE ShowControlID=?", {id});
    return database->lastStatementSucceeded();
}

std::vector<TriggerModel> ShowControlModel::getTriggers() const
{
    return TriggerModel::getTriggersOf(TriggerOwner::showControl, id);
}

TriggerModel ShowControlModel::getTrigger(int source) const
{
    return TriggerModel::getTriggerOf(TriggerOwner::showControl, id, source);
}

bool ShowControlModel::addTrigger(int source, const juce::String& params)
{
    if (TriggerModel::addTriggerTo(TriggerOwner::showControl, id, source, params) == 0)
        return false;
    reportChange(dbChangeComplete);
    return true;
}

bool ShowControlModel::deleteTriggerType(int source)
{
    const bool deleted = TriggerModel::deleteTriggersOf(TriggerOwner::showControl, id, source);
    reportChange(dbChangeComplete);
    return deleted;
}
