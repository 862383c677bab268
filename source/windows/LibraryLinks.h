#pragma once

class LibraryDeviceSelection;

// What the library window asks of the windows around it; the main window's side
// implements it.
class LibraryLinks
{
public:
    virtual ~LibraryLinks() = default;
    // The open devices window's selection; null while there is none.
    virtual LibraryDeviceSelection* deviceSelection() = 0;
    // Opens the cuelist in the cuelist editor.
    virtual void openCuelist(int cuelistId) = 0;
    // Opens the cue or palette in the programmer.
    virtual void openLook(int lookId) = 0;
};
