#pragma once

#include "database/DbModel.h"
#include "database/TriggerModel.h"

#include <vector>

// One cue of a cuelist: a look with its timings, finish action and triggers.
class CueModel : public DbModel
{
public:
    explicit CueModel(int id = 0);

    // Inserts a cue of the look at the end of the cuelist (NumberMajor 9999999), named
    // like the look, and points the model at it (reported). The id is 0 when the
    // insert failed.
    void createCue(int cuelistId, int lookId);

    // The cue's trigger rows in table order.
    std::vector<TriggerModel> getTriggers();
    // Deletes the triggers one by one (each reported as a change of the cue), then
    // the cue's row (not reported).
    void deleteCue();
};
