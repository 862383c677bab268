#pragma once

#include "cuelists/CueTableColumns.h"
#include "database/CueModel.h"
#include "engine/PlaybackRecords.h"

#include <juce_core/juce_core.h>

#include <vector>

// What the cue table shows: a text per cell for each cue of the editing copy, and the
// general times that the mouse wheel turns until they are written back together.
class CueTableRows
{
public:
    // Rebuilds every row from the cues; wheel turns not yet written are dropped.
    void rebuild(const std::vector<CueModel>& cues);
    void clear();

    int size() const { return (int)cueIds.size(); }
    int cueId(int row) const { return cueIds[(size_t)row]; }
    bool containsCue(int id) const;
    // Empty outside the table.
    juce::String text(int row, int columnId) const;
    // Column k + 1's texts, for each k.
    const std::vector<juce::StringArray>& columns() const { return cellTexts; }

    // Turns the rows' fade in, hold or fade out (by the clicked column) by `step`
    // seconds, each held to 0 .. CueModel::maxTimeSeconds; other columns are not
    // turned. A turn that finds the end in any row says so on the console, once while
    // the wheel keeps turning against it.
    void turnWheel(const std::vector<int>& rows, int columnId, float step);
    // Writes every turned time in one transaction, also of rows since deselected.
    void writeWheelEdits();

    // Puts the cues' category timings into the layer's copy of the cuelist, cue by
    // cue, so that it plays them without being loaded afresh.
    static void copyCategoryTimings(const std::vector<CueModel>& cues, SnapshotCuelist& list);

private:
    struct Turned
    {
        float value = 0.0f;
        bool pending = false;
    };
    Turned* turnedTime(int row, int columnId);
    // True when the row's time was held at the end.
    bool turnOne(int row, int columnId, float step);

    std::vector<juce::StringArray> cellTexts{CueTableColumns::numColumns};
    std::vector<int> cueIds;
    std::vector<Turned> fadeIn, hold, fadeOut;
    bool toldWheelStopped = false; // the last turn found the end
};
