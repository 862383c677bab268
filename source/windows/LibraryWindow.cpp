/*
 * Builds the library window around a panel it owns and keeps libraryWindow pointing at it until it
 * deletes itself on close.
 */
#include "windows/LibraryWindow.h"

SnapWindow* libraryWindow = nullptr;

LibraryWindow::LibraryWindow(LibraryLinks* links) : SnapWindow(snapLibraryWindow, juce::translate("Library"))
{
    panel = new LibraryPanel(links);
    panel->setVisible(true);
    setContentOwned(panel, false);
    setVisible(true);
    libraryWindow = this;
}

LibraryWindow::~LibraryWindow()
{
    tellOwnerClosed();
    // A newer window may have taken the pointer, which must then stay.
    if (libraryWindow == this)
        libraryWindow = nullptr;
}

void LibraryWindow::closeButtonPressed()
{
    delete this;
}

LibraryWindow* LibraryWindow::getOpenWindow()
{
    return dynamic_cast<LibraryWindow*>(libraryWindow);
}
