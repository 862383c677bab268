#include "database/SnapshotModel.h"

SnapshotModel::SnapshotModel(int rowId) : DbModel(rowId, "Snapshots", "SnapshotID") {}
