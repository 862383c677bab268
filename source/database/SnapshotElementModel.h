#pragma once

#include "database/DbModel.h"

// One stored show-control value of a snapshot.
class SnapshotElementModel : public DbModel
{
public:
    explicit SnapshotElementModel(int id = 0);
};
