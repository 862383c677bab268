/*
 * Reads and adds the value rows of one snapshot through the shared show connection, matched by its
 * id.
 */
#include "database/SnapshotModel.h"

#include "base/TermMsg.h"
#include "database/TalvoDatabase.h"

#include <cmath>

SnapshotModel::SnapshotModel(int rowId)
    : TriggeredModel(rowId, "Snapshots", "SnapshotID", TriggerOwner::snapshot)
{
}

std::vector<SnapshotElementModel> SnapshotModel::getElements() const
{
    return TalvoDatabase::getInstance()->getModels<SnapshotElementModel>(
        "SELECT SnapshotElementID FROM SnapshotElements WHERE SnapshotID = ? ORDER BY SnapshotElementID",
        {id});
}

bool SnapshotModel::addElement(int showControlId, float value)
{
    // Rounding would let NaN or infinity through to the row.
    if (!std::isfinite(value))
    {
        TermMsg("Refused a non-finite snapshot value for show control " + juce::String(showControlId));
        return false;
    }
    auto* database = TalvoDatabase::getInstance();
    // Widened to double, a float 0.1 is 0.10000000149; rounding in double stores 0.1.
    database->execQuery("INSERT INTO SnapshotElements(SnapshotID,ShowControlID,Value) VALUES(?,?,?)",
                        {id, showControlId, std::round(static_cast<double>(value) * 1.0e6) / 1.0e6});
    // After a failed insert this is 0, never an earlier row's key.
    return database->lastInsertId() != 0;
}
