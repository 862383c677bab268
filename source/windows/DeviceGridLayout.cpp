/*
 * Computes where the grid's cells lie and which of them a point or a lasso meets. The functions
 * keep no state: the rectangles made by the layout are stored by the caller and passed back for
 * the tests.
 */
#include "windows/DeviceGridLayout.h"

namespace DeviceGridLayout
{
int cellsPerRow(int stored)
{
    return juce::jlimit(2, 50, stored);
}

std::vector<juce::Rectangle<int>> layout(const std::vector<unsigned>& numbers, int perRow, int width,
                                         int height)
{
    const int n = juce::jmax(1, perRow);
    // Equal neighbours are no gap, so duplicate numbers stay side by side.
    auto isGap = [&](size_t i) { return i > 0 && numbers[i] > numbers[i - 1] + 1; };

    // The first pass only counts, since the cell height depends on all rows and gaps. Numbers 1,
    // 2, 3, 5, 6 at two per row give 3 rows and 1 gap; a height of 130 leaves (130 - 10 - 20) / 3
    // = 33 per row.
    int rows = 1, gaps = 0, inRow = 0;
    for (size_t i = 0; i < numbers.size(); ++i)
    {
        if (isGap(i))
        {
            ++rows;
            ++gaps;
            inRow = 0;
        }
        else if (inRow == n)
        {
            ++rows;
            inRow = 0;
        }
        ++inRow;
    }

    const int cellWidth = (width - 20) / n;
    const int cellHeight = (height - 10 * gaps - 20) / rows;

    std::vector<juce::Rectangle<int>> cells;
    int x = 10, y = 10, k = 0;
    for (size_t i = 0; i < numbers.size(); ++i)
    {
        if (isGap(i))
        {
            x = 10;
            y += cellHeight + 10;
            k = 0;
        }
        else if (k == n)
        {
            x = 10;
            y += cellHeight;
            k = 0;
        }
        cells.emplace_back(x, y, cellWidth - 1, cellHeight - 1);
        x += cellWidth;
        ++k;
    }
    return cells;
}

int hitTest(const std::vector<juce::Rectangle<int>>& cells, juce::Point<int> p)
{
    for (size_t i = 0; i < cells.size(); ++i)
    {
        const auto& c = cells[i];
        if (c.getX() <= p.x && p.x <= c.getRight() && c.getY() <= p.y && p.y <= c.getBottom())
            return (int)i;
    }
    return -1;
}

juce::Rectangle<int> lassoBetween(juce::Point<int> a, juce::Point<int> b)
{
    return {juce::jmin(a.x, b.x), juce::jmin(a.y, b.y), std::abs(a.x - b.x), std::abs(a.y - b.y)};
}

bool touches(juce::Rectangle<int> c, juce::Rectangle<int> l)
{
    // Non-strict comparisons let a lasso of zero width or height still touch a cell.
    return l.getRight() >= c.getX() && c.getRight() >= l.getX() && l.getBottom() >= c.getY() &&
           c.getBottom() >= l.getY();
}
} // namespace DeviceGridLayout
