/*
 * Gives remote control its way to the main window, show control and the command line through the
 * program-wide pointers, read anew at each call.
 */
#include "app/ProgramRemoteTargets.h"

#include "app/AppGlobals.h"
#include "app/MainWindow.h"
#include "app/WindowPointers.h"
#include "commandline/CliPanel.h"
#include "showcontrol/ShowControlWindow.h"
#include "ui/ModalLoop.h"

ShowControlSurface* ProgramRemoteTargets::getShowControl()
{
    // Null when the window is closed, so the caller has to check.
    return dynamic_cast<ShowControlWindow*>(showControlWindow);
}

void ProgramRemoteTargets::toggleWindow(int action)
{
    if (mainWindow != nullptr)
        mainWindow->toggleWindow(action);
}

CommandLineSurface* ProgramRemoteTargets::getCommandLine()
{
    return cliPanelPtr;
}

bool ProgramRemoteTargets::dialogIsOpen()
{
    return ModalLoop::dialogIsOpen();
}

bool ProgramRemoteTargets::fieldIsBeingTypedInto()
{
    return ModalLoop::fieldIsBeingEdited();
}
