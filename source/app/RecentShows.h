#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The recent-shows list as stored under "recentShows": full paths joined with
// "\n", newest first, at most 10, no duplicates.
namespace RecentShows
{
constexpr int maxEntries = 10;
constexpr int firstMenuItemId = 100;
// A longer line names no file on this system.
constexpr size_t maxPathBytes = 4096;

// A path as it stands in the settings ("lastShow" and each line of the list): as it is,
// or as an escaped file URL when it holds a line break or names, through a link of the
// runtime folder, a path that is not UTF-8.
juce::String storedForm(const juce::String& path);
// The path a stored form names, to open: through a link of the runtime folder, made
// again when missing, where the path is not UTF-8.
juce::String pathOf(const juce::String& stored);
// The entries of the stored text's first maxEntries lines: empty lines, repeats and
// lines longer than a path are left out.
juce::StringArray parse(const juce::String& stored);
// The stored text after opening path: moved (or added) to the front.
juce::String withShowAtFront(const juce::String& stored, const juce::String& path);
// One item per existing file, id firstMenuItemId + its index in the list.
void addToMenu(juce::PopupMenu& menu, const juce::String& stored);
// Entry of a menu item id; an empty file when there is none.
juce::File fileForMenuItem(const juce::String& stored, int menuItemId);
} // namespace RecentShows
