#pragma once

#include <vector>

// The device selection as the library sees it. The devices window implements it:
// a click on a group selects the group's devices there, and saving a group stores
// the selected devices.
class LibraryDeviceSelection
{
public:
    virtual ~LibraryDeviceSelection() = default;
    // Device numbers in the order they were selected.
    virtual std::vector<unsigned> getSelectedDeviceNumbers() = 0;
    // Makes the stored group the current group and selects its devices.
    virtual void selectDevicesByGroup(int groupId) = 0;
};
