/*
 * Forwards requests from the library and the cuelist editor to the window concerned. Windows are
 * looked up on each call, so a request whose window has closed does nothing or returns an empty
 * result.
 */
#include "app/LibraryWindowLinks.h"

#include "app/AppGlobals.h"
#include "app/MainWindow.h"
#include "app/WindowPointers.h"
#include "base/TermMsg.h"
#include "windows/DevicesWindow.h"
#include "windows/LibraryTree.h"
#include "windows/LibraryWindow.h"

LibraryDeviceSelection* LibraryWindowLinks::deviceSelection()
{
    return DevicesWindow::current() != nullptr ? &devicesSelection : nullptr;
}

std::vector<unsigned> LibraryWindowLinks::DevicesWindowSelection::getSelectedDeviceNumbers()
{
    // Checked again because a caller may still hold the pointer from deviceSelection() after the
    // window has closed.
    auto* window = DevicesWindow::current();
    return window != nullptr ? window->getSelectedDeviceNumbers() : std::vector<unsigned>{};
}

void LibraryWindowLinks::DevicesWindowSelection::selectDevicesByGroup(int groupId)
{
    if (auto* window = DevicesWindow::current())
        window->selectDevicesByGroup(groupId);
}

void LibraryWindowLinks::openCuelist(int cuelistId)
{
    if (mainWindow != nullptr)
        mainWindow->openCuelistEditor(cuelistId);
}

void LibraryWindowLinks::selectLookInLibrary(int lookId)
{
    if (auto* library = dynamic_cast<LibraryWindow*>(libraryWindow))
        library->selectCue(lookId);
}

std::optional<std::vector<int>> LibraryWindowLinks::selectedLibraryItems()
{
    auto* library = LibraryWindow::getOpenWindow();
    // No value means no library window, distinct from an empty selection.
    if (library == nullptr)
        return std::nullopt;
    return library->getPanel().getTree().getSelectedIds(libCue);
}

void LibraryWindowLinks::openLook(int lookId)
{
    // Does nothing visible but a message while the patch window is open and no programmer is.
    if (mainWindow != nullptr)
        mainWindow->createProgrammerWindow(lookId);
}
