#pragma once

#include "windows/LibraryContents.h"

class LibraryDeviceSelection;

// The library window's toolbar commands on the open show. Each works on a copy of
// the tree's selection (kind, id, label), so that the rebuilds its writes cause
// never leave it holding deleted tree items. The caller rebuilds the tree afterwards.
namespace LibraryCommands
{
enum NewChoice
{
    newCuelist = 1,
    newCue = 2,
    newPalette = 3
};

// Asks for the details of a new cuelist, cue or palette and creates it; false when
// cancelled (or for an unknown choice).
bool createItem(int choice);

// Name, number and folder of the one selected cuelist, cue, palette or group;
// false when nothing was written (a wrong selection, a root or folder, Cancel).
bool editItem(const std::vector<LibraryEntry>& selection);

// Each selected item in turn: refused while in use, else deleted after a Yes.
// Roots and folders are skipped. The tree is not rebuilt while this runs.
void deleteItems(const std::vector<LibraryEntry>& selection);

// Stores the device selection as a library group; without a selection (no
// devices window, or no device selected) says so and stores nothing.
void saveSelectionAsGroup(LibraryDeviceSelection* selection);

enum class Usage
{
    unused,
    inUse,
    unknown // a usage query failed: the item must stay
};
// Whether something else still plays or refers to the item.
Usage usage(int kind, int id);
} // namespace LibraryCommands
