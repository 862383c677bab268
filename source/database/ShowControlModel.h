#pragma once

#include "database/TriggeredModel.h"

#include <vector>

// One button or fader cell of the show-control grid, with its triggers. A cell plays
// either a look or a cuelist; the other id is -1.
class ShowControlModel : public TriggeredModel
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

    // The most a cell's FadeIn or FadeOut may be, in seconds.
    static constexpr double maxFadeSeconds = 600.0;
    // A stored FadeIn or FadeOut (seconds) as the engine's milliseconds: held to
    // 0..maxFadeSeconds; a value that is not a finite number counts as no fade.
    static unsigned int fadeMilliseconds(double storedSeconds);
};
