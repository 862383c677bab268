/*
 * Creates and deletes grid cells and converts their stored fade times for the engine.
 */
#include "database/ShowControlModel.h"

#include "database/TalvoDatabase.h"

#include <cmath>

ShowControlModel::ShowControlModel(int rowId)
    : TriggeredModel(rowId, "ShowControls", "ShowControlID", TriggerOwner::showControl)
{
}

bool ShowControlModel::createShowControl(int lookId, int cuelistId)
{
    return insertRow("INSERT INTO ShowControls(LookID, CuelistID) VALUES(?,?)", {lookId, cuelistId});
}

bool ShowControlModel::deleteShowControl()
{
    // Triggers refer to the cell without cascading, so they go first.
    for (const auto& trigger : getTriggers())
    {
        TriggerModel::deleteTriggerOf(TriggerOwner::showControl, id, trigger.id);
        reportChange(dbChangeComplete);
    }
    auto* database = TalvoDatabase::getInstance();
    database->execQuery("DELETE FROM ShowControls WHERE ShowControlID=?", {id});
    // Speaks for the cell's own deletion only, not for the triggers removed before it.
    return database->lastStatementSucceeded();
}

unsigned int ShowControlModel::fadeMilliseconds(double storedSeconds)
{
    // Checked first, since infinity would otherwise be held to the longest fade.
    if (!std::isfinite(storedSeconds))
        return 0;
    // Limiting before the conversion keeps the result in range: 2.5 gives 2500, -1 gives 0 and 900
    // gives 600000.
    return (unsigned int)std::lround(juce::jlimit(0.0, maxFadeSeconds, storedSeconds) * 1000.0);
}
