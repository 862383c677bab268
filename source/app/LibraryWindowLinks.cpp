#include "app/LibraryWindowLinks.h"

#include "app/WindowPointers.h"
#include "base/TermMsg.h"
#include "ui/SnapWindow.h"
#include "windows/LibraryDeviceSelection.h"

LibraryDeviceSelection* LibraryWindowLinks::deviceSelection()
{
    return dynamic_cast<LibraryDeviceSelection*>(devicesWindow);
}

// The editors are still to be built: say so rather than doing nothing.
void LibraryWindowLinks::openCuelist(int cuelistId)
{
    TermMsg("[Library] " + juce::translate("The cuelist editor is not available yet (cuelist $1).")
                               .replace("$1", juce::String(cuelistId)));
}

void LibraryWindowLinks::openLook(int lookId)
{
    TermMsg("[Library] " + juce::translate("The programmer is not available yet (look $1).")
                               .replace("$1", juce::String(lookId)));
}
