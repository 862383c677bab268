#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <vector>

// Where the patch grid puts things: the cells of one universe's 512 channels (16
// columns by 32 rows inside a 4 px margin), the start a drop of fixture copies takes
// from the pointer's cell, and the names of the copies. Channels count from 0.
class PatchPlacement
{
public:
    static constexpr int channels = 512, columns = 16, rows = 32;
    static constexpr float margin = 4.0f;
    using Occupancy = std::array<bool, channels>;

    static float cellWidth(int gridWidth) { return ((float)gridWidth - 2.0f * margin) / (float)columns; }
    static float cellHeight(int gridHeight) { return ((float)gridHeight - 2.0f * margin) / (float)rows; }
    // The cell of a channel, one pixel larger than the pitch so that frames meet.
    static juce::Rectangle<float> cellBounds(int channel, float cellW, float cellH);

    // The channel under the pointer, limited to 0..512 (512: past the last cell).
    // A grid too small for whole-pixel cells counts them one pixel wide or high.
    static int cellUnder(int x, int y, float cellW, float cellH);

    // The first start at or after the pointer's cell (pulled back so that the block
    // ends by channel 511) where `copies` blocks of `channelsPerFixture` channels
    // are free; -1 when there is none or more than 512 channels are needed. Modes
    // without channels take the first free channel.
    static int findStart(const Occupancy& occupied, int cell, int channelsPerFixture, int copies);

    // Copy `index` (from 0) of `copies`: the full name alone for one copy, else the
    // name followed by " i/n".
    static juce::String copyName(const juce::String& fullName, int index, int copies);
};

// How the grid draws the patched blocks of a universe, cell by cell: blocks are
// taken in start order, each from the cell after the one before it ends, and the
// drawn ones alternate red and blue.
class PatchGridBlocks
{
public:
    struct Cell
    {
        int block = -1;        // index into starts, -1 for a free channel
        int colour = 0;        // 0 red, 1 blue
        bool labelled = false; // the block's label starts here
    };

    // `starts` ascending; blocks without channels take no cell.
    static std::array<Cell, PatchPlacement::channels> walk(const std::vector<int>& starts,
                                                           const std::vector<int>& counts);
};
