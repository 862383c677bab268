#pragma once

#include "database/DbModel.h"
#include "database/TriggerModel.h"

#include <vector>

// A row of the show-control window that triggers start (a cell, a snapshot), with
// its trigger rows; each change to them reports the row.
class TriggeredModel : public DbModel
{
public:
    TriggeredModel(int id, juce::String table, juce::String keyColumn, TriggerOwner owner);

    std::vector<TriggerModel> getTriggers() const;
    // The row's trigger of that source; id 0 when there is none.
    TriggerModel getTrigger(int source) const;
    // Adds a trigger (an existing one of the source stays) and reports the row.
    // False, without a report, when the insert failed.
    bool addTrigger(int source, const juce::String& params);
    // Deletes the row's triggers of that source and reports the row, also when
    // there were none. False when the statement failed.
    bool deleteTriggerType(int source);

protected:
    TriggerOwner owner;
};
