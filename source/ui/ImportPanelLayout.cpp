/*
 * Stacks the children at fixed offsets from the help text's height, leaving the tree whatever
 * height remains above the import button.
 */
#include "ui/ImportPanelLayout.h"

namespace
{
juce::Rectangle<int> box(int x, int y, int w, int h)
{
    return {x, y, juce::jmax(0, w), juce::jmax(0, h)};
}
} // namespace

int ImportPanelLayout::helpTextWidth(int panelWidth)
{
    return juce::jmax(0, panelWidth - 32);
}

ImportPanelLayout ImportPanelLayout::forPanel(int w, int h, int textHeight, int reportHeight)
{
    const int t = juce::jmax(0, textHeight);
    ImportPanelLayout l;
    l.helpText = box(16, 16, helpTextWidth(w), t);
    l.link = box(50, t + 16, w - 100, 24);
    l.group = box(6, 0, w - 12, t + 52);
    // With h = 560 and t = 100 the tree starts at 162 and is 343 high, ending at 505, 20 above the
    // button.
    l.tree = box(10, t + 62, w - 20, h - t - 117);
    l.importButton = box(10, h - 35, 130, 25);
    if (reportHeight > 0)
    {
        const int bottom = l.tree.getBottom();
        // An 80 pixel report cuts that tree to 258 and runs from 425 to 505. A tree shorter than
        // 85 drops to 0 and the report shrinks instead.
        const int tree = juce::jmax(0, l.tree.getHeight() - reportHeight - reportGap);
        l.tree.setHeight(tree);
        l.report = box(10, l.tree.getBottom() + reportGap, w - 20, bottom - l.tree.getBottom() - reportGap);
    }
    return l;
}
