#pragma once

#include "cuelists/CuelistEditorLinks.h"
#include "windows/LibraryDeviceSelection.h"
#include "windows/LibraryLinks.h"

// The library window's and the cuelist editor's way to the other windows: the
// devices window's selection, the library tree and the editors that a double-click opens.
class LibraryWindowLinks : public LibraryLinks, public CuelistEditorLinks
{
public:
    LibraryDeviceSelection* deviceSelection() override;
    void openCuelist(int cuelistId) override;
    void openLook(int lookId) override;
    void selectLookInLibrary(int lookId) override;
    std::optional<std::vector<int>> selectedLibraryItems() override;

private:
    // The open devices window's selection as the library asks for it.
    class DevicesWindowSelection : public LibraryDeviceSelection
    {
    public:
        std::vector<unsigned> getSelectedDeviceNumbers() override;
        void selectDevicesByGroup(int groupId) override;
    };
    DevicesWindowSelection devicesSelection;
};
