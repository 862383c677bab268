#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

// The geometry of the show-control window: cells on a page, fader rows, the master
// strip and the timeline lanes. Sizes in pixels, integer division throughout.
namespace ShowControlLayout
{
// The cell at (row, column) of a page panel of that size holding rows × columns cells,
// with a 5-pixel gap around every cell.
juce::Rectangle<int> cellBounds(int panelWidth, int panelHeight, int rows, int columns, int row, int column);

// Slot k of a fader page: the level box on the left and the fader beside it.
juce::Rectangle<int> companionBounds(int panelHeight, int fadersPerPage, int k);
juce::Rectangle<int> faderBounds(int panelWidth, int panelHeight, int fadersPerPage, int k);

// The master strip's seven children from the left: stop, grand master, resync,
// tap, speed, edit, help.
std::array<juce::Rectangle<int>, 7> masterBounds(int width, int height);

// Lane i of n stacked in a holder of that size.
juce::Rectangle<int> laneBounds(int i, int n, int width, int height);

// The diameter of the quarter disc a momentary cell shows in its bottom-left corner.
int momentaryDiscDiameter(int cellHeight);
} // namespace ShowControlLayout
