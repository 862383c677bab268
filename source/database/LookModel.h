#pragma once

#include "database/DbModel.h"
#include "database/TweakModel.h"

#include <vector>

// A look or a palette: its tweaks and the palettes it refers to.
class LookModel : public DbModel
{
public:
    explicit LookModel(int id = 0);

    // The order in which the tweaks are drawn: SortOrder ascending with -1 last,
    // ties by TweakID.
    std::vector<TweakModel> getTweaks();

    // Deletes every tweak in one transaction; no report. False when it rolled back.
    bool deleteAllTweaks();
    // Deletes the palette references this look holds; no transaction, no report.
    void deleteAllPalettes();
    // In one transaction: the tweaks, the references, then the row. Reported after
    // the commit unless the row is a temporary editing copy. False when the
    // transaction rolled back (a cue or reference still uses the look, for one):
    // then nothing at all was deleted.
    bool deleteLook();
};
