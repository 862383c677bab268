#pragma once

#include <juce_graphics/juce_graphics.h>

// Where the import window's panel puts its children, for a panel of width w and
// height h whose help text takes `textHeight` pixels at width w - 32. Sizes that
// would come out negative in a very small window are 0. The report of records an import
// left out, when there is one, takes `reportHeight` pixels from the foot of the tree.
struct ImportPanelLayout
{
    juce::Rectangle<int> helpText;
    juce::Rectangle<int> link;
    juce::Rectangle<int> group;
    juce::Rectangle<int> tree;
    juce::Rectangle<int> importButton;
    juce::Rectangle<int> report; // empty without a report

    // The help text's width, at which its height is measured.
    static int helpTextWidth(int panelWidth);

    static constexpr int reportGap = 5;

    static ImportPanelLayout forPanel(int w, int h, int textHeight, int reportHeight = 0);
};
