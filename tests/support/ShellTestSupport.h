#pragma once

#include "support/TempHome.h"
#include "ui/StoredSettings.h"

// A temporary home for one test of the shell, with no settings object alive before
// or after it.
class TempShellHome : public TempHome
{
public:
    TempShellHome() { StoredSettings::deleteInstance(); }
    ~TempShellHome() { StoredSettings::deleteInstance(); }
};
