#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The base tree view of the program's trees.
class TalvoTreeView : public juce::TreeView
{
public:
    TalvoTreeView();
};

// The base item: a bold label, inverted while selected. Subclasses decide whether
// it has children.
class TalvoTreeItem : public juce::TreeViewItem
{
public:
    int getItemHeight() const override { return 16; }
    void paintItem(juce::Graphics& g, int width, int height) override;

    juce::String text{"TalvoTreeItem"};
};
