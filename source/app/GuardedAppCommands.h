#pragma once

#include "app/AppCommands.h"

// The application commands as the program installs them: while a fixture import runs,
// the commands that create, open or close a show (the recent shows and quitting too)
// are refused, so the show the import writes into stays as it is.
class GuardedAppCommands : public AppCommands
{
public:
    using AppCommands::AppCommands;

    bool perform(const InvocationInfo& info) override;
    void menuItemSelected(int menuItemID, int topLevelMenuIndex) override;
};
