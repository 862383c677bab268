/*
 * Binds the shared trigger access of TriggerModel to one row by passing its owner kind and id, and
 * adds the change reports that TriggerModel leaves out.
 */
#include "database/TriggeredModel.h"

TriggeredModel::TriggeredModel(int rowId, juce::String rowTable, juce::String rowKeyColumn, TriggerOwner kind)
    : DbModel(rowId, std::move(rowTable), std::move(rowKeyColumn)), owner(kind)
{
}

std::vector<TriggerModel> TriggeredModel::getTriggers() const
{
    return TriggerModel::getTriggersOf(owner, id);
}

TriggerModel TriggeredModel::getTrigger(int source) const
{
    return TriggerModel::getTriggerOf(owner, id, source);
}

bool TriggeredModel::addTrigger(int source, const juce::String& params)
{
    // An id of 0 means no row was stored, so observers are not told of a change.
    if (TriggerModel::addTriggerTo(owner, id, source, params) == 0)
        return false;
    reportChange(dbChangeComplete);
    return true;
}

bool TriggeredModel::deleteTriggerType(int source)
{
    // The result is kept across the report, which is sent even when the statement failed.
    const bool deleted = TriggerModel::deleteTriggersOf(owner, id, source);
    reportChange(dbChangeComplete);
    return deleted;
}
