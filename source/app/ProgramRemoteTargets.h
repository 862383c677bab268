#pragma once

#include "remote/RemoteControlTargets.h"

// What remote-control actions and OSC input reach in the program: the main window's
// window buttons, the open show-control window and the console panel.
class ProgramRemoteTargets : public RemoteControlTargets
{
public:
    ShowControlSurface* getShowControl() override;
    CommandLineSurface* getCommandLine() override;
    void toggleWindow(int action) override;
    // The same dialogs a show change waits for.
    bool dialogIsOpen() override;
    bool fieldIsBeingTypedInto() override;
};
