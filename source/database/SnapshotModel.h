#pragma once

#include "database/SnapshotElementModel.h"
#include "database/TriggeredModel.h"

#include <vector>

// One snapshot of show-control values, with its triggers. The show-control window
// creates and deletes the rows itself.
class SnapshotModel : public TriggeredModel
{
public:
    explicit SnapshotModel(int id = 0);

    // The stored cell values, oldest first.
    std::vector<SnapshotElementModel> getElements() const;
    // Stores one cell value (1 or 0 for a button, 0 to 255 for a fader), rounded to
    // six decimals; no report. A non-finite value is refused. False when nothing
    // was stored.
    bool addElement(int showControlId, float value);
};
