/*
 * Tracks where a drag from the library would land in the cue table and inserts the dropped looks
 * there. move keeps the insertion row, markerY turns it into a marker position for one cell, and
 * insert uses it for the new cues. Row -1 means no target, so insert does nothing unless move has
 * last seen a point within the table's width.
 */
#include "cuelists/CueTableDrop.h"

#include "base/PromptService.h"
#include "database/CueModel.h"
#include "database/CuelistModel.h"

bool CueTableDrop::accepts(const juce::DragAndDropTarget::SourceDetails& details)
{
    return details.description.toString() == "Cue";
}

void CueTableDrop::move(juce::TableListBox& table, juce::Point<int> p)
{
    row = p.x < 0 || p.x >= table.getWidth() ? -1 : table.getInsertionIndexForPosition(p.x, p.y);
}

std::optional<int> CueTableDrop::markerY(int cellRow, int numRows, int height) const
{
    // With 5 rows and a drop at row 5, cell 4 carries the marker at its bottom edge: a height of
    // 24 gives 18.
    if (row == cellRow || (row >= numRows && cellRow == numRows - 1))
        return row == cellRow ? 0 : height - 6;
    return std::nullopt;
}

void CueTableDrop::insert(int cuelistId, const std::vector<int>& lookIds) const
{
    if (cuelistId <= 0 || row < 0)
        return;
    CuelistModel copy(cuelistId);
    for (size_t i = 0; i < lookIds.size(); ++i)
    {
        const int lookId = lookIds[i];
        if (lookId == -1)
            continue; // folders and roots still count in the positions
        CueModel cue;
        if (!cue.createCue(cuelistId, lookId))
            continue;
        // The index counts skipped entries too: from row 3, the ids 7, -1, 9 ask for positions 3
        // and 5.
        if (!copy.moveCue(cue.id, (unsigned)(row + (int)i)))
        {
            copy.moveCue(cue.id, 9999999);
            PromptService::showMessage(TRANS("Warning"),
                                       TRANS("No room to insert cue at requested position - added to end of "
                                             "cuelist instead. Please renumber your cues!"));
        }
    }
}
