#pragma once

#include "windows/LibraryTreeItem.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The first library item below `item` (at any depth) whose label is `label`; null
// when there is none.
inline LibraryTreeItem* findItem(juce::TreeViewItem& item, const juce::String& label)
{
    for (int i = 0; i < item.getNumSubItems(); ++i)
    {
        auto* child = static_cast<LibraryTreeItem*>(item.getSubItem(i));
        if (child->text == label)
            return child;
        if (auto* found = findItem(*child, label))
            return found;
    }
    return nullptr;
}
