#pragma once

#include "ui/SnapWindow.h"
#include "windows/LibraryPanel.h"
#include "windows/LibraryTree.h"
#include "windows/LibraryTreeItem.h"

class LibraryLinks;

// The "Library" window: at most one, reached through libraryWindow while it is
// open. Other windows read the library items dragged from it through its tree's
// selection (getPanel().getTree()).
class LibraryWindow : public SnapWindow, public juce::DragAndDropContainer
{
public:
    // `links` may be null (no other window is reached); it outlives the window.
    explicit LibraryWindow(LibraryLinks* links);
    ~LibraryWindow() override;

    void closeButtonPressed() override;

    void selectCuelist(int cuelistId) { panel->getTree().selectCuelist(cuelistId); }
    void selectCue(int lookId) { panel->getTree().selectCue(lookId); }

    LibraryPanel& getPanel() { return *panel; }

    // libraryWindow as a library window; null while none is open.
    static LibraryWindow* getOpenWindow();

private:
    LibraryPanel* panel;
};

// The open library window, null while it is closed. A drop target reads the
// dragged items from its tree in tree order (getNumSelectedItems, getSelectedItem)
// with each LibraryTreeItem's kind and id.
extern SnapWindow* libraryWindow;
