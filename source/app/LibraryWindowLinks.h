#pragma once

#include "windows/LibraryLinks.h"

// The library window's way to the other windows: the devices window's selection
// and the editors that a double-click opens.
class LibraryWindowLinks : public LibraryLinks
{
public:
    LibraryDeviceSelection* deviceSelection() override;
    void openCuelist(int cuelistId) override;
    void openLook(int lookId) override;
};
