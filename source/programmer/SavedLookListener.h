#pragma once

// Told after the programmer saved a look back, so that whatever plays it (the show
// control's buttons and faders) can take the new contents.
class SavedLookListener
{
public:
    virtual ~SavedLookListener() = default;
    virtual void lookSaved(int lookId, bool isPalette) = 0;
};
