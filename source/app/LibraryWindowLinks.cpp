#include "app/LibraryWindowLinks.h"

#include "app/AppGlobals.h"
#include "app/MainWindow.h"
#include "base/TermMsg.h"
#include "windows/DevicesWindow.h"

LibraryDeviceSelection* LibraryWindowLinks::deviceSelection()
{
    return DevicesWindow::current() != nullptr ? &devicesSelection : nullptr;
}

std::vector<unsigned> LibraryWindowLinks::DevicesWindowSelection::getSelectedDeviceNumbers()
{
    auto* window = DevicesWindow::current();
    return window != nullptr ? window->getSelectedDeviceNumbers() : std::vector<unsigned>{};
}

void LibraryWindowLinks::DevicesWindowSelection::selectDevicesByGroup(int groupId)
{
    if (auto* window = DevicesWindow::current())
        window->selectDevicesByGroup(groupId);
}

// The editors are still to be built: say so rather than doing nothing.
void LibraryWindowLinks::openCuelist(int cuelistId)
{
    TermMsg("[Library] " + juce::translate("The cuelist editor is not available yet (cuelist $1).")
                               .replace("$1", juce::String(cuelistId)));
}

void LibraryWindowLinks::openLook(int lookId)
{
    if (mainWindow != nullptr)
        mainWindow->createProgrammerWindow(lookId);
}
