/*
 * Maps the table's column ids to titles, database columns and cell text. Ids 6 to 32 run in groups
 * of three (in, hold, out), so dividing the offset by three gives the category and the remainder
 * gives the part. The general times form group 0 and the eight categories groups 1 to 8; the title
 * lists must keep that order.
 */
#include "cuelists/CueTableColumns.h"

#include "database/CueModel.h"

TalvoChannelCategory CueTableColumns::categoryOf(int columnId)
{
    return isTimingColumn(columnId) ? (TalvoChannelCategory)((columnId - fadeIn) / 3)
                                    : (TalvoChannelCategory)0;
}

const char* CueTableColumns::dbColumn(int columnId)
{
    // Checked first because categoryOf gives 0 for other columns too, which would pass for the
    // general times. Id 13 gives category 7 / 3 = 2 and part 7 % 3 = 1, that category's hold.
    if (!isTimingColumn(columnId))
        return nullptr;
    const auto& c = CueModel::timingColumns(categoryOf(columnId));
    const int part = timingPart(columnId);
    return part == 0 ? c.in : (part == 1 ? c.hold : c.out);
}

juce::String CueTableColumns::title(int columnId)
{
    static const char* const fixed[] = {"Cue No",           "Cue", "Description", "Start trigger",
                                        "Action when done", "In",  "Hold",        "Out"};
    static const char* const categories[] = {"Pos", "Col", "Gobo", "Focus", "Shape", "Beam", "Dim", "Ctrl"};
    static const char* const parts[] = {"In", "Hold", "Out"};
    if (columnId >= 1 && columnId <= fadeOut)
        return fixed[columnId - 1];
    // Counted from 9, so categories start at 0 here, unlike in categoryOf: id 14 gives 5 / 3 = 1
    // and 5 % 3 = 2, "Col:Out".
    if (columnId >= firstCategoryColumn && columnId <= numColumns)
        return juce::String(categories[(columnId - firstCategoryColumn) / 3]) + ":" +
               parts[(columnId - firstCategoryColumn) % 3];
    return {};
}

juce::String CueTableColumns::timingText(float seconds, bool outColumn)
{
    if (seconds == CueModel::unsetTime)
        return {};
    if (outColumn && seconds == -1.0f)
        return TRANS("No Fade");
    return juce::String(seconds, 2);
}

std::vector<int> CueTableColumns::usedCategoryColumns(const std::vector<juce::StringArray>& texts)
{
    std::vector<int> used;
    for (int id = firstCategoryColumn; id <= numColumns; ++id)
    {
        // With fewer texts than columns the search ends, since texts[id - 1] would lie past the
        // end.
        if ((size_t)id > texts.size())
            break;
        for (const auto& t : texts[(size_t)id - 1])
            if (t.isNotEmpty())
            {
                used.push_back(id);
                break;
            }
    }
    return used;
}
