#pragma once

#include "cuelists/SavedCuelistListener.h"
#include "programmer/SavedLookListener.h"

// Hands what the programmer and the cuelist editor saved to the show-control
// window, whose cells playing it take the new contents; nothing while it is closed.
class ShowControlRefresh : public SavedLookListener, public SavedCuelistListener
{
public:
    void lookSaved(int lookId, bool isPalette) override;
    void cuelistSaved(int cuelistId) override;
};
