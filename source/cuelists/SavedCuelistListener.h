#pragma once

// Told after the cuelist editor has written its copy back into a stored cuelist, so
// that what plays that cuelist elsewhere (show-control cells) can reload it.
class SavedCuelistListener
{
public:
    virtual ~SavedCuelistListener() = default;
    virtual void cuelistSaved(int cuelistId) = 0;
};
