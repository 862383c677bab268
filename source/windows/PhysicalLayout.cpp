/*
 * Computes the stage plan's icon rectangles, hit tests, arrangements, drags, scrolling and size
 * with stateless functions. Arranging works in view pixels and divides by the zoom at the end,
 * while dragging converts the pointer's move once and then stays in plan units. Both clamp the
 * icons they move to the plan's limits. The zoom must not be zero, as both divide by it.
 */
#include "windows/PhysicalLayout.h"

#include <cmath>

namespace PhysicalLayout
{
juce::Rectangle<int> viewBounds(juce::Point<int> p, float z)
{
    // Each edge is converted separately, so the pixel width depends on the position: at zoom 0.5
    // an icon at x 10 spans 5 to 22, one at x 11 spans 5 to 23.
    return juce::Rectangle<int>::leftTopRightBottom(toView(p.x, z), toView(p.y, z), toView(p.x + iconSize, z),
                                                    toView(p.y + iconSize, z));
}

bool hits(juce::Point<int> p, float z, juce::Point<int> m)
{
    const auto r = viewBounds(p, z);
    return r.getX() <= m.x && m.x <= r.getRight() && r.getY() <= m.y && m.y <= r.getBottom();
}

std::vector<juce::Point<int>> arrange(Arrangement arrangement, const std::vector<juce::Point<int>>& positions,
                                      float z)
{
    const int n = (int)positions.size();
    if (n < 2)
        return positions;

    int minX = 100000, minY = 100000;
    for (auto p : positions)
    {
        minX = juce::jmin(minX, toView(p.x, z));
        minY = juce::jmin(minY, toView(p.y, z));
    }
    // The smallest square that holds every icon: five icons give a side of 3, so a grid by rows
    // fills rows of 3 and 2.
    const int side = (int)std::ceil(std::sqrt((double)n));
    const int cx = toView(positions[0].x, z), cy = toView(positions[0].y, z);
    int radius = 0;
    for (int k = 1; k < n; ++k)
        radius = juce::jmax(radius, toView(positions[(size_t)k].x, z) - cx,
                            toView(positions[(size_t)k].y, z) - cy);
    // Half the farthest reach right of or below the first icon: reaches of 120 and 80 give 60.
    radius /= 2;

    std::vector<juce::Point<int>> out;
    // Starting at the top, with the centre one radius below the first icon, leaves that icon in
    // place. As y grows downwards, the others follow clockwise.
    float angle = -juce::MathConstants<float>::halfPi;
    const float step = juce::MathConstants<float>::twoPi / (float)n;
    for (int k = 0; k < n; ++k)
    {
        int X = 0, Y = 0;
        switch (arrangement)
        {
        case Arrangement::horizontalLine:
            X = minX + 40 * (k + 1);
            Y = minY;
            break;
        case Arrangement::verticalLine:
            X = minX;
            Y = minY + 50 * (k + 1);
            break;
        case Arrangement::gridByRows:
            X = minX + 40 * (k % side);
            Y = minY + 50 * (k / side);
            break;
        case Arrangement::gridByColumns:
            X = minX + 40 * (k / side);
            Y = minY + 50 * (k % side);
            break;
        case Arrangement::circle:
            X = cx + (int)(std::cos(angle) * (float)radius);
            Y = cy + radius + (int)(std::sin(angle) * (float)radius);
            angle += step;
            break;
        }
        // The spacing was set in view pixels, so it shrinks in plan units as the zoom grows: 40
        // pixels are 20 units at zoom 2.
        out.emplace_back(juce::jlimit(-maxCoordinate, maxCoordinate, (int)((float)X / z)),
                         juce::jlimit(-maxCoordinate, maxCoordinate, (int)((float)Y / z)));
    }
    return out;
}

std::vector<juce::Point<int>> dragPositions(const std::vector<juce::Point<int>>& origins,
                                            const std::vector<bool>& selected, juce::Point<int> pointerMove,
                                            float zoom)
{
    // The pointer moves in view pixels; the icons live in plan units.
    int dx = (int)((float)pointerMove.x / zoom), dy = (int)((float)pointerMove.y / zoom);
    std::vector<juce::Point<int>> out(origins);
    for (size_t i = 0; i < origins.size(); ++i)
    {
        // An icon without a flag counts as unselected. Unselected icons neither move nor limit the
        // others.
        if (i >= selected.size() || !selected[i])
            continue;
        // The offset itself is cut, not just this position: origins at x 30 and 100 moved by -40
        // end at 10 and 80, because the first icon reduces the offset to -20.
        if (origins[i].x + dx < dragLimit)
            dx = dragLimit - origins[i].x;
        if (origins[i].y + dy < dragLimit)
            dy = dragLimit - origins[i].y;
        if (origins[i].x + dx > maxCoordinate)
            dx = maxCoordinate - origins[i].x;
        if (origins[i].y + dy > maxCoordinate)
            dy = maxCoordinate - origins[i].y;
        out[i] = origins[i] + juce::Point<int>(dx, dy);
    }
    return out;
}

juce::Point<int> scrollTarget(juce::Rectangle<int> v, int left, int right, int top, int bottom)
{
    // An overrun on the right is handled before one on the left. A view from 0 to 500 with right
    // at 560 scrolls to 60. The values for nothing moved meet neither condition, so the view stays
    // put.
    const int x = right > v.getRight() ? right - v.getWidth() : (left < v.getX() ? left : v.getX());
    const int y = bottom > v.getBottom() ? bottom - v.getHeight() : (top < v.getY() ? top : v.getY());
    return {x, y};
}

juce::Point<int> planSize(const std::vector<juce::Point<int>>& positions, const std::vector<int>& labelWidths,
                          float z, juce::Point<int> viewportSize)
{
    int right = 0, bottom = 0;
    for (size_t i = 0; i < positions.size(); ++i)
    {
        const auto p = positions[i];
        const int label = i < labelWidths.size() ? labelWidths[i] : 0;
        // A label wider than its icon sets the right edge: at x 100 a label of 95 reaches 100 + 17
        // + 47 = 164, the icon only 135.
        right = juce::jmax(right, toView(juce::jmax(p.x + iconSize, p.x + iconSize / 2 + label / 2), z));
        bottom = juce::jmax(bottom, toView(p.y, z) + toView(iconSize + 13, z));
    }
    return {juce::jmax(10 + right, viewportSize.x), juce::jmax(10 + bottom, viewportSize.y)};
}
} // namespace PhysicalLayout
