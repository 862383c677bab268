#pragma once

#include "remote/RemoteControlTargets.h"

// What remote-control actions and OSC input reach in the program: the main window's
// window buttons and the open show-control window. The command line's typed commands
// are not built yet, so their actions find nothing to act on.
class ProgramRemoteTargets : public RemoteControlTargets
{
public:
    ShowControlSurface* getShowControl() override;
    CommandLineSurface* getCommandLine() override { return nullptr; }
    void toggleWindow(int action) override;
};
