/*
 * Reads grid sizes from stored settings and converts between list indexes and cell positions. The
 * three grid functions pass their defaults and limits to readFields and reorder its result into
 * pages, rows and columns.
 */
#include "showcontrol/ShowControlGrid.h"

namespace ShowControlGrid
{
std::vector<int> readFields(const std::vector<juce::String>& rows, std::vector<int> defaults,
                            const std::vector<int>& maxima)
{
    if (rows.size() == 1)
    {
        // The first field is the row's own id.
        auto fields = juce::StringArray::fromTokens(rows.front(), "|", "");
        // With defaults 10, 5, 3 the row "7|12|x|4" gives 12, 5, 3: the 7 is skipped, and the x
        // ends the reading before the 4.
        for (size_t i = 0; i < defaults.size() && (int)i + 1 < fields.size(); ++i)
        {
            const auto text = fields[(int)i + 1].trim();
            if (text.isEmpty() || !(text.containsOnly("-0123456789")))
                break; // a field that does not read ends the reading, like a scan would
            defaults[i] = text.getIntValue();
        }
    }
    // Sizes of at least 1 keep positionOf from dividing by zero.
    for (size_t i = 0; i < defaults.size(); ++i)
        defaults[i] = juce::jlimit(1, maxima[i], defaults[i]);
    return defaults;
}

CellGrid buttonGrid(const std::vector<juce::String>& rows)
{
    const auto f = readFields(rows, {10, 5, 3}, {50, 50, 50});
    return {f[2], f[0], f[1]};
}

CellGrid snapshotGrid(const std::vector<juce::String>& rows)
{
    const auto f = readFields(rows, {4, 8, 1}, {50, 50, 10});
    return {f[2], f[0], f[1]};
}

CellGrid faderGrid(const std::vector<juce::String>& rows)
{
    const auto f = readFields(rows, {10, 3}, {50, 50});
    return {f[1], 1, f[0]};
}

int cellCount(const CellGrid& grid)
{
    return grid.pages * grid.rows * grid.columns;
}

CellPosition positionOf(const CellGrid& grid, int index)
{
    // With 3 pages of 10 rows and 5 columns, index 57 is page 1, row 1, column 2, and indexOf
    // turns that back into (1 * 10 + 1) * 5 + 2 = 57.
    const int perPage = grid.rows * grid.columns;
    return {index / perPage, (index % perPage) / grid.columns, index % grid.columns};
}

int indexOf(const CellGrid& grid, CellPosition p)
{
    return (p.page * grid.rows + p.row) * grid.columns + p.column;
}

std::vector<int> dropSlots(const CellGrid& grid, int slot, int count)
{
    std::vector<int> slots;
    // Of 4 items dropped on slot 148 of 150 cells, two get a place, 148 and 149. A negative slot
    // gives an empty list.
    for (int i = 0; i < count && slot >= 0 && slot + i < cellCount(grid); ++i)
        slots.push_back(slot + i);
    return slots;
}
} // namespace ShowControlGrid
