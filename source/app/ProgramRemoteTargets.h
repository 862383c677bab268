#pragma once

#include "remote/RemoteControlTargets.h"

// What remote-control actions and OSC input reach in the program: the main window's
// window buttons and its console panel. The show-control window is not built yet,
// so its actions find nothing to act on.
class ProgramRemoteTargets : public RemoteControlTargets
{
public:
    ShowControlSurface* getShowControl() override { return nullptr; }
    CommandLineSurface* getCommandLine() override;
    void toggleWindow(int action) override;
};
