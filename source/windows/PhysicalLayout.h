#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// The arithmetic of the stage plan. Icon positions are plan units; the view draws
// a plan coordinate v at pixel trunc(v * zoom), each value converted on its own.
namespace PhysicalLayout
{
constexpr int iconSize = 35;
// No icon is dragged left of or above this plan coordinate.
constexpr int dragLimit = 10;
// Positions lie within +-maxCoordinate: the plan's images grow with the farthest
// icon, so a stored position must not decide their size unchecked.
constexpr int maxCoordinate = 4000;
// The configured beam's reach, angle and opening, as the beam dialog offers them.
constexpr int maxPower = 1000;
constexpr int maxDirection = 360;
constexpr int maxBeamWidth = 180;
// The zoom slider's range; a stored zoom is held to it, since the plan's images
// grow with the square of the zoom.
constexpr float minZoom = 0.3f, maxZoom = 2.0f;
// A name is drawn in a box this much wider than its icon, centred below it, and
// cut at its edges; the plan need not reach farther for it.
constexpr int labelBoxExtra = 400;

inline float heldZoom(float zoom)
{
    return juce::jlimit(minZoom, maxZoom, zoom);
}

inline int toView(int planValue, float zoom)
{
    return (int)((float)planValue * zoom);
}

// The icon's rectangle in view pixels.
juce::Rectangle<int> viewBounds(juce::Point<int> position, float zoom);
// Whether a view point hits the icon at `position` (edges included).
bool hits(juce::Point<int> position, float zoom, juce::Point<int> point);

enum class Arrangement
{
    horizontalLine = 2,
    verticalLine = 3,
    gridByRows = 4,
    gridByColumns = 5,
    circle = 6
};

// New plan positions of the selected icons, given in selection order; needs two
// icons or more (fewer come back unchanged).
std::vector<juce::Point<int>> arrange(Arrangement arrangement, const std::vector<juce::Point<int>>& positions,
                                      float zoom);

// A layout drag: the pointer moved `pointerMove` view pixels since the press; the
// selected icons move by that distance in plan units from their drag origins.
// Icons are taken in list order; one that would cross a limit (dragLimit,
// maxCoordinate) cuts the offset for itself and every later icon. Returns every icon's new position
// (unselected ones unchanged).
std::vector<juce::Point<int>> dragPositions(const std::vector<juce::Point<int>>& origins,
                                            const std::vector<bool>& selected, juce::Point<int> pointerMove,
                                            float zoom);

// Where the viewport scrolls so the moved icons' extent (view pixels) stays
// visible; left/top 100000 and right/bottom 0 when nothing moved.
juce::Point<int> scrollTarget(juce::Rectangle<int> visible, int left, int right, int top, int bottom);

// The plan's size in view pixels for icons at these positions with these label
// widths, never smaller than the viewport.
juce::Point<int> planSize(const std::vector<juce::Point<int>>& positions, const std::vector<int>& labelWidths,
                          float zoom, juce::Point<int> viewportSize);
} // namespace PhysicalLayout
