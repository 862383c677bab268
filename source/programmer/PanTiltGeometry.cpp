#include "programmer/PanTiltGeometry.h"

namespace PanTiltGeometry
{
namespace
{
int scaled(int pixel, int span, int maximum)
{
    // A pad no wider (higher) than its strip would divide by zero or flip the sign:
    // one pixel of span keeps the first pixel at 0 and the rest at the maximum.
    const int usable = juce::jmax(1, span);
    return juce::jlimit(0, maximum, (int)((juce::int64)maximum * pixel / usable));
}
} // namespace

juce::Point<int> positionAt(juce::Point<int> mouse, int padWidth, int padHeight, int maximum)
{
    return {scaled(mouse.x, padWidth - rightStrip, maximum),
            scaled(mouse.y, padHeight - bottomStrip, maximum)};
}

juce::Point<int> fineDragPosition(juce::Point<int> mouse, juce::Point<int> mouseDown,
                                  juce::Point<int> positionAtDown, int maximum)
{
    const int pan = (mouse.x - mouseDown.x) / fineDragPixels + positionAtDown.x;
    const int tilt = (mouse.y - mouseDown.y) / fineDragPixels + positionAtDown.y;
    return {juce::jlimit(0, maximum, pan), juce::jlimit(0, maximum, tilt)};
}

juce::Point<int> markerOrigin(juce::Point<int> position, int padWidth, int padHeight, int maximum)
{
    return {(int)((juce::int64)(padWidth - markerSize) * position.x / maximum),
            (int)((juce::int64)(padHeight - markerSize) * position.y / maximum)};
}
} // namespace PanTiltGeometry
