#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// The kinds of rows in the library tree. Each family (cuelists, palettes, cues,
// groups) has a section root, folders and items, three values in a row.
enum LibTreeType
{
    libRoot = 0,
    libCuelistRoot = 1,
    libCuelistFolder = 2,
    libCuelist = 3,
    libPaletteRoot = 4,
    libPaletteFolder = 5,
    libPalette = 6,
    libCueRoot = 7,
    libCueFolder = 8,
    libCue = 9,
    libGroupRoot = 10,
    libGroupFolder = 11,
    libGroup = 12
};

// What the kinds mean for dragging, dropping and the commands.
namespace LibraryKinds
{
// "Cuelist", "Palette", "Cue", "Group" for items; "LibraryWindowTree" for the rest.
juce::String dragText(int kind);
// Roots and folders of the four families.
bool mightContainSubItems(int kind);
// Whether a root or folder takes a drag of that text: items of its own family only.
bool acceptsDrop(int kind, const juce::String& dragText);
bool isItem(int kind);
// The section root of a kind's family; none for the hidden root and unknown kinds.
std::optional<int> rootOf(int kind);
// The item kind that a drag text stands for; none for other texts.
std::optional<int> itemKindOfDragText(const juce::String& dragText);
} // namespace LibraryKinds
