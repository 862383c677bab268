#include "app/ProgramRemoteTargets.h"

#include "app/AppGlobals.h"
#include "app/MainWindow.h"
#include "commandline/CliPanel.h"

void ProgramRemoteTargets::toggleWindow(int action)
{
    if (mainWindow != nullptr)
        mainWindow->toggleWindow(action);
}

CommandLineSurface* ProgramRemoteTargets::getCommandLine()
{
    return cliPanelPtr;
}
