#pragma once

#include "database/DbModel.h"
#include "database/TriggerModel.h"

#include <vector>

// One button or fader cell of the show-control grid, with its triggers. A cell plays
// either a look or a cuelist; the other id is -1.
class ShowControlModel : public DbModel
{
public:
    explicit ShowControlModel(int id = 0);

    // Inserts a cell (every other column at its default) and names it; reports the
    // new row. False, with id 0 and no report, when the insert failed.
    bool createShowControl(int lookId, int cuelistId);
    // Deletes the cell's triggers one by one, reporting the cell after each, then the
    // cell itself (unreported; its snapshot elements go with it). False when the
    // cell could not be deleted.
    bool deleteShowControl();

    std::vector<TriggerModel> getTriggers() const;
    // The cell's trigger of that source; id 0 when there is none.
    TriggerModel getTrigger(int source) const;
    // Adds a trigger (an existing one of the source stays) and reports the cell.
    // False, without a report, when the insert failed.
    bool addTrigger(int source, const juce::String& params);
    // Deletes the cell's triggers of that source and reports the cell, also when
    // there were none. False when the statement failed.
    bool deleteTriggerType(int source);
};
