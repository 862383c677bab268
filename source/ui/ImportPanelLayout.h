#pragma once

#include <juce_graphics/juce_graphics.h>

// Where the import window's panel puts its children, for a panel of width w and
// height h whose help text takes `textHeight` pixels at width w - 32. Sizes that
// would come out negative in a very small window are 0.
struct ImportPanelLayout
{
    juce::Rectangle<int> helpText;
    juce::Rectangle<int> link;
    juce::Rectangle<int> group;
    juce::Rectangle<int> tree;
    juce::Rectangle<int> importButton;

    // The help text's width, at which its height is measured.
    static int helpTextWidth(int panelWidth);

    static ImportPanelLayout forPanel(int w, int h, int textHeight);
};
