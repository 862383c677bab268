#pragma once

#include "windows/LibraryKinds.h"

#include <vector>

// One row of the library tree: a section root, a folder or an item.
struct LibraryEntry
{
    int kind = libRoot;
    int id = 0; // the row id of an item; 0 for roots and folders
    juce::String label;
    bool operator==(const LibraryEntry&) const = default;
};

struct LibraryFolder
{
    juce::String name;
    std::vector<LibraryEntry> items;
};

// A family under its root: loose items first, in number order, then the folders
// by name (case-sensitive, code-point order), each in number order inside.
struct LibrarySection
{
    LibraryEntry root;
    std::vector<LibraryEntry> loose;
    std::vector<LibraryFolder> folders;
};

// What the library tree lists, read from the open show.
namespace LibraryContents
{
// "Cue Lists", "Cues", "Palettes", "Groups", in that order; temporary editing
// copies and private groups are never listed.
std::vector<LibrarySection> read();
// "12 : Name"
juce::String itemLabel(int number, const juce::String& name);
// The name shown in the boxes of the commands: the row's Name.
juce::String itemName(int kind, int id);
} // namespace LibraryContents
