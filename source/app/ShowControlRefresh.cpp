/*
 * Passes saves on to the show-control window; the cast gives null for a null pointer and for any
 * other window type alike.
 */
#include "app/ShowControlRefresh.h"

#include "app/WindowPointers.h"
#include "showcontrol/ShowControlWindow.h"

void ShowControlRefresh::lookSaved(int lookId, bool isPalette)
{
    if (auto* window = dynamic_cast<ShowControlWindow*>(showControlWindow))
        window->lookSaved(lookId, isPalette);
}

void ShowControlRefresh::cuelistSaved(int cuelistId)
{
    if (auto* window = dynamic_cast<ShowControlWindow*>(showControlWindow))
        window->cuelistSaved(cuelistId);
}
