#pragma once

#include "remote/CommandLineSurface.h"
#include "remote/ShowControlSurface.h"

// The windows remote-control actions and OSC input act on; the program implements
// it over its main window.
class RemoteControlTargets
{
public:
    virtual ~RemoteControlTargets() = default;

    // Null while the show-control window is closed.
    virtual ShowControlSurface* getShowControl() = 0;
    // Null until the main window has built the command line.
    virtual CommandLineSurface* getCommandLine() = 0;
    // Flips a main window button: 3 library, 4 device browser, 5 programmer,
    // 6 cuelist, 7 patch, 8 DMX output, 9 show control.
    virtual void toggleWindow(int action) = 0;
    // True while a dialog of the program runs its modal loop (a question, a form, a
    // chooser): what waits for its answer belongs to the windows behind it.
    virtual bool dialogIsOpen() = 0;
    // True while the operator types into a field: a window taken, a line typed or a
    // question asked now would take the field's keys and what is typed so far.
    virtual bool fieldIsBeingTypedInto() = 0;
};
