/*
 * Pure geometry for the attribute panel: shapes and widths go in, pixel rectangles come out, and
 * no component is touched. contentHeight and placeEditors walk the same list with the same step,
 * an editor's height plus the margin, so a change to one must be made in the other too. The
 * remaining functions split the area of a single editor.
 */
#include "programmer/AttributePanelLayout.h"

namespace AttributePanelLayout
{
int editorHeight(EditorShape shape, int width)
{
    switch (shape)
    {
    case EditorShape::colour:
        return width + 50;
    case EditorShape::position8:
        return width + 45;
    case EditorShape::position16:
        return width + 90;
    case EditorShape::plain:
        break;
    }
    return plainHeight;
}

int contentHeight(const std::vector<EditorShape>& editors, int panelWidth)
{
    // Starts with the top margin, and each editor adds the gap below itself: an empty list gives
    // 8, two plain editors 8 + 38 + 38 = 84.
    int total = margin;
    for (auto shape : editors)
        total += editorHeight(shape, panelWidth) + margin;
    return total;
}

std::vector<juce::Rectangle<int>> placeEditors(const std::vector<EditorShape>& editors, int visibleWidth)
{
    std::vector<juce::Rectangle<int>> bounds;
    int y = margin;
    for (auto shape : editors)
    {
        const int h = editorHeight(shape, visibleWidth);
        bounds.emplace_back(margin, y, visibleWidth - 2 * margin, h);
        y += h + margin;
    }
    return bounds;
}

juce::Rectangle<int> controlBounds(int buttonWidth, int buttonHeight, int editorWidth)
{
    return {buttonWidth + 5, 0, editorWidth - buttonWidth - 5, buttonHeight};
}

juce::Rectangle<int> pickerBounds(int editorWidth, int editorHeight, int buttonHeight)
{
    return {0, buttonHeight + 5, editorWidth, editorHeight - buttonHeight - 5};
}

PositionEditorBounds positionEditorBounds(int w, int h, int b, bool sixteenBit)
{
    // The slider rows hang from the bottom edge and the pad takes the rest. With h = 290 and b =
    // 25 a 16-bit pad spans 30 to 190, 5 above the pan row at 195.
    PositionEditorBounds r;
    if (sixteenBit)
    {
        r.pad = {0, b + 5, w, h - b - 105};
        r.pan = {0, h - 95, w, 20};
        r.panFine = {0, h - 70, w, 20};
        r.tilt = {0, h - 45, w, 20};
        r.tiltFine = {0, h - 20, w, 20};
    }
    else
    {
        r.pad = {0, b + 5, w, h - b - 55};
        r.pan = {0, h - 45, w, 20};
        r.tilt = {0, h - 20, w, 20};
    }
    return r;
}
} // namespace AttributePanelLayout
