#pragma once

#include "database/DbModel.h"

// One snapshot of show-control values.
class SnapshotModel : public DbModel
{
public:
    explicit SnapshotModel(int id = 0);
};
