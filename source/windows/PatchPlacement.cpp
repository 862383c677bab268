/*
 * Does the arithmetic of the patch grid without touching the database or a component. One part
 * converts between channels and pixels and looks for a free run for a drop; the other assigns
 * cells to patched blocks for painting. The functions keep no state, so their results depend on
 * the arguments alone.
 */
#include "windows/PatchPlacement.h"

#include <algorithm>

juce::Rectangle<float> PatchPlacement::cellBounds(int channel, float cellW, float cellH)
{
    // Channel 37 falls in row 2, column 5.
    const int row = channel / columns, column = channel % columns;
    return {margin + (float)column * cellW, margin + (float)row * cellH, cellW + 1.0f, cellH + 1.0f};
}

int PatchPlacement::cellUnder(int x, int y, float cellW, float cellH)
{
    const int w = std::max(1, (int)cellW), h = std::max(1, (int)cellH);
    // Integer division truncates toward zero, so the margin belongs to the first cells.
    const int column = (x - (int)margin) / w, row = (y - (int)margin) / h;
    return juce::jlimit(0, channels, row * columns + column);
}

int PatchPlacement::findStart(const Occupancy& occupied, int cell, int channelsPerFixture, int copies)
{
    // Widened to 64 bits so that a large product cannot overflow before it is compared with 512.
    const long long need = (long long)std::max(0, copies) * std::max(0, channelsPerFixture);
    if (need > channels)
        return -1;
    // Three copies of 4 channels need 12, so a pointer on cell 508 is pulled back to start 500.
    const int start = std::min(std::max(0, cell), channels - (int)need);
    for (int s = start; s < channels; ++s)
    {
        if (occupied[(size_t)s])
            continue;
        // Later starts leave even less room, so the search can end here.
        if (s + need > channels)
            return -1;
        bool free = true;
        for (int j = s; j < s + need && free; ++j)
            free = !occupied[(size_t)j];
        if (free)
            return s;
    }
    return -1;
}

juce::String PatchPlacement::copyName(const juce::String& fullName, int index, int copies)
{
    if (copies <= 1)
        return fullName;
    return fullName + " " + juce::String(index + 1) + "/" + juce::String(copies);
}

std::array<PatchGridBlocks::Cell, PatchPlacement::channels>
PatchGridBlocks::walk(const std::vector<int>& starts, const std::vector<int>& counts)
{
    std::array<Cell, PatchPlacement::channels> cells{};
    const size_t n = std::min(starts.size(), counts.size());
    auto last = [&](size_t b) { return starts[b] + counts[b] - 1; };
    size_t next = 0;
    int current = -1, drawn = 0, colour = 0;
    // Makes the next block current, passing over those that end before channel j.
    auto advance = [&](int j)
    {
        current = -1;
        while (next < n)
        {
            // Where blocks overlap, the earlier one keeps the shared cells. With blocks at 0 and 2
            // of 4 channels each, the second gets cells 4 and 5 and no label, since its first cell
            // is taken. A block that ends by channel 3 would be passed over.
            const size_t b = next++;
            // A block without channels would never reach its last channel.
            if (counts[b] <= 0 || last(b) < j)
                continue;
            current = (int)b;
            // Counts drawn blocks, not indexes, so a skipped block does not put two of the same
            // colour side by side.
            colour = drawn++ % 2;
            return;
        }
    };
    advance(0);
    for (int j = 0; j < PatchPlacement::channels; ++j)
    {
        if (current < 0)
            break;
        const auto b = (size_t)current;
        if (starts[b] <= j)
        {
            cells[(size_t)j] = {current, colour, j == starts[b]};
            if (j == last(b))
                advance(j + 1);
        }
    }
    return cells;
}
