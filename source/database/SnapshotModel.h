#pragma once

#include "database/DbModel.h"
#include "database/SnapshotElementModel.h"
#include "database/TriggerModel.h"

#include <vector>

// One snapshot of show-control values, with its triggers. The show-control window
// creates and deletes the rows itself.
class SnapshotModel : public DbModel
{
public:
    explicit SnapshotModel(int id = 0);

    std::vector<TriggerModel> getTriggers() const;
    // The snapshot's trigger of that source; id 0 when there is none.
    TriggerModel getTrigger(int source) const;
    // Adds a trigger and reports the snapshot. False, without a report, when the
    // insert failed.
    bool addTrigger(int source, const juce::String& params);
    // Deletes the snapshot's triggers of that source and reports the snapshot, also
    // when there were none. False when the statement failed.
    bool deleteTriggerType(int source);

    // The stored cell values, oldest first.
    std::vector<SnapshotElementModel> getElements() const;
    // Stores one cell value (1 or 0 for a button, 0 to 255 for a fader), rounded to
    // six decimals; no report. A non-finite value is refused. False when nothing
    // was stored.
    bool addElement(int showControlId, float value);
};
