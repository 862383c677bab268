#include "database/SnapshotModel.h"

#include "base/TermMsg.h"
#include "database/TalvoDatabase.h"

#include <cmath>

SnapshotModel::SnapshotModel(int rowId) : DbModel(rowId, "Snapshots", "SnapshotID") {}

std::vector<TriggerModel> SnapshotModel::getTriggers() const
{
    return TriggerModel::getTriggersOf(TriggerOwner::snapshot, id);
}

TriggerModel SnapshotModel::getTrigger(int source) const
{
    return TriggerModel::getTriggerOf(TriggerOwner::snapshot, id, source);
}

bool SnapshotModel::addTrigger(int source, const juce::String& params)
{
    if (TriggerModel::addTriggerTo(TriggerOwner::snapshot, id, source, params) == 0)
        return false;
    reportChange(dbChangeComplete);
    return true;
}

bool SnapshotModel::deleteTriggerType(int source)
{
    const bool deleted = TriggerModel::deleteTriggersOf(TriggerOwner::snapshot, id, source);
    reportChange(dbChangeComplete);
    return deleted;
}

std::vector<SnapshotElementModel> SnapshotModel::getElements() const
{
    std::vector<SnapshotElementModel> elements;
    for (int elementId : TalvoDatabase::getInstance()->getIdList(
             "SELECT SnapshotElementID FROM SnapshotElements WHERE SnapshotID = ? ORDER BY SnapshotElementID",
             {id}))
        elements.emplace_back(elementId);
    return elements;
}

bool SnapshotModel::addElement(int showControlId, float value)
{
    if (!std::isfinite(value))
    {
        TermMsg("Refused a non-finite snapshot value for show control " + juce::String(showControlId));
        return false;
    }
    auto* database = TalvoDatabase::getInstance();
    database->execQuery("INSERT INTO SnapshotElements(SnapshotID,ShowControlID,Value) VALUES(?,?,?)",
                        {id, showControlId, std::round(static_cast<double>(value) * 1.0e6) / 1.0e6});
    return database->lastInsertId() != 0;
}
