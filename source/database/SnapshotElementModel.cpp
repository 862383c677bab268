/*
 * Ties a row id to the snapshot value table and its key column.
 */
#include "database/SnapshotElementModel.h"

SnapshotElementModel::SnapshotElementModel(int rowId)
    : DbModel(rowId, "SnapshotElements", "SnapshotElementID")
{
}
