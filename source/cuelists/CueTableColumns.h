#pragma once

#include "database/TalvoChannelCategory.h"

#include <juce_core/juce_core.h>

#include <vector>

// The 32 columns of the cue table: number, look, description, start trigger, finish
// action, then in / hold / out for the general times and for each of the eight
// attribute categories.
class CueTableColumns
{
public:
    static constexpr int numColumns = 32;
    static constexpr int number = 1, look = 2, description = 3, trigger = 4, finishAction = 5, fadeIn = 6,
                         hold = 7, fadeOut = 8, firstCategoryColumn = 9;

    // The timing category a column edits (6..32); 0 for every other column.
    static TalvoChannelCategory categoryOf(int columnId);
    static bool isTimingColumn(int columnId) { return columnId >= fadeIn && columnId <= numColumns; }
    // 0 in, 1 hold, 2 out for a timing column.
    static int timingPart(int columnId) { return (columnId - fadeIn) % 3; }
    // The Cues column behind a timing column; null for the others.
    static const char* dbColumn(int columnId);
    // Untranslated header text.
    static juce::String title(int columnId);

    // A timing cell: empty for an unset category time, "No Fade" (translated) for a
    // fade-out of -1, else two decimals.
    static juce::String timingText(float seconds, bool outColumn);

    // The category columns (9..32) that hold a text in some row; texts[k] is the
    // column of id k + 1.
    static std::vector<int> usedCategoryColumns(const std::vector<juce::StringArray>& texts);
};
