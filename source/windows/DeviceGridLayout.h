#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// The arithmetic of the device grid: rows broken by the row length and by every
// jump in the device numbering, 10-pixel margins, cells one pixel apart.
namespace DeviceGridLayout
{
constexpr int defaultPerRow = 10;
// The "DevicesGrid" setting as the grid uses it: the preferences store what was
// typed, so a value outside 2..50 is brought into that range (never 0).
int cellsPerRow(int stored);

// One rectangle per device, for device numbers in ascending order, inside a grid of
// width x height.
std::vector<juce::Rectangle<int>> layout(const std::vector<unsigned>& deviceNumbers, int perRow, int width,
                                         int height);

// The first cell containing the point, edges included; -1 for none.
int hitTest(const std::vector<juce::Rectangle<int>>& cells, juce::Point<int> point);

// The lasso between two corners, with positive width and height.
juce::Rectangle<int> lassoBetween(juce::Point<int> start, juce::Point<int> end);
// Whether a cell touches or overlaps the lasso (borders included).
bool touches(juce::Rectangle<int> cell, juce::Rectangle<int> lasso);
} // namespace DeviceGridLayout
