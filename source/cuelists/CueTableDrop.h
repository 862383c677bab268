#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <vector>

// Cues dragged from the library onto the cue table: the row they would be inserted
// at while they are dragged, and adding them there.
class CueTableDrop
{
public:
    static bool accepts(const juce::DragAndDropTarget::SourceDetails& details);

    // Follows the drag to a point in the table's own coordinates; outside its width
    // nothing would be inserted.
    void move(juce::TableListBox& table, juce::Point<int> p);
    void clear() { row = -1; }
    int getRow() const { return row; }

    // The top of the 6 px marker in a cell of `cellRow` (of numRows), `height` high:
    // on the row the drop lands at, or below the last row for a drop after it.
    std::optional<int> markerY(int cellRow, int numRows, int height) const;

    // Adds a cue on each look from the marked row on (folders, given as -1, keep
    // their places); a cue with no room there goes to the end, with a warning.
    void insert(int cuelistId, const std::vector<int>& lookIds) const;

private:
    int row = -1;
};
