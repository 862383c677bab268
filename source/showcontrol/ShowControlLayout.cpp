/*
 * Turns a panel's size and an index into pixel rectangles, from the arguments alone. The row,
 * column, fader and lane counts are divisors and must not be zero; pixels lost in the division
 * stay unused at the right or bottom.
 */
#include "showcontrol/ShowControlLayout.h"

namespace ShowControlLayout
{
juce::Rectangle<int> cellBounds(int panelWidth, int panelHeight, int rows, int columns, int row, int column)
{
    // With a width of 405 and 4 columns w is 100, so column 1 spans 105 to 200 and column 2 starts
    // at 205.
    const int w = (panelWidth - 5) / columns;
    const int h = (panelHeight - 5) / rows;
    return {5 + column * w, 5 + row * h, w - 5, h - 5};
}

juce::Rectangle<int> companionBounds(int panelHeight, int fadersPerPage, int k)
{
    const int rowHeight = (panelHeight - 5) / fadersPerPage;
    return {5, 5 + k * rowHeight, 70, rowHeight - 5};
}

juce::Rectangle<int> faderBounds(int panelWidth, int panelHeight, int fadersPerPage, int k)
{
    const int rowHeight = (panelHeight - 5) / fadersPerPage;
    return {80, 5 + k * rowHeight, panelWidth - 100, rowHeight - 5};
}

std::array<juce::Rectangle<int>, 7> masterBounds(int width, int height)
{
    // At 1000 by 55, s is 35 and a is 377: the two wide boxes get 362 each and the last square
    // ends at 989.
    const int s = height - 20;
    const int a = (width - 5 * s - 70) / 2;
    const int h = height;
    return {juce::Rectangle<int>(10, 10, s, s),
            {h + 5, 10, a - 15, s},
            {h + a + 10, 10, s, s},
            {2 * h + a, 10, s, s},
            {3 * h + a - 5, 10, a - 15, s},
            {3 * h + 2 * a - 10, 10, s, s},
            {4 * h + 2 * a - 20, 10, s, s}};
}

juce::Rectangle<int> laneBounds(int i, int n, int width, int height)
{
    const int h = height / n;
    return {0, i * h, width, h};
}

int momentaryDiscDiameter(int cellHeight)
{
    return juce::jmin(cellHeight / 2, 60);
}
} // namespace ShowControlLayout
