#pragma once

#include "remote/ShowControlSurface.h"

#include <juce_core/juce_core.h>

#include <vector>

// Where a cell sits in its grid, each coordinate counted from 0.
struct CellPosition
{
    int page = 0;
    int row = 0;
    int column = 0;
    bool operator==(const CellPosition&) const = default;
};

// The sizes of the show-control grids as the show's settings give them, and the
// arithmetic of their cell lists (page after page, row after row, column after column).
namespace ShowControlGrid
{
// A grid setting's stored rows ("ThingID|a|b|..."): used only when there is exactly one
// row; each field read replaces its default and is clamped to [1, max of the field].
// Fields that do not read as numbers keep their defaults.
std::vector<int> readFields(const std::vector<juce::String>& rows, std::vector<int> defaults,
                            const std::vector<int>& maxima);

// Rows, columns and pages of the event buttons (10, 5, 3; each 1..50).
CellGrid buttonGrid(const std::vector<juce::String>& rows);
// Rows, columns and pages of the snapshots (4, 8, 1; pages 1..10).
CellGrid snapshotGrid(const std::vector<juce::String>& rows);
// Faders per page (the grid's columns, 10) and pages (3), rows 1; each 1..50.
CellGrid faderGrid(const std::vector<juce::String>& rows);

int cellCount(const CellGrid& grid);
CellPosition positionOf(const CellGrid& grid, int index);
int indexOf(const CellGrid& grid, CellPosition position);

// The cells that `count` dropped items fill from `slot` on, one each, never past
// the grid's last cell.
std::vector<int> dropSlots(const CellGrid& grid, int slot, int count);
} // namespace ShowControlGrid
