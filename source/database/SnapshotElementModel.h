#pragma once

#include "database/DbModel.h"

// One stored show-control value of a snapshot: its ShowControlID and Value columns.
// Listed by SnapshotModel::getElements.
class SnapshotElementModel : public DbModel
{
public:
    explicit SnapshotElementModel(int id = 0);
};
