#include "app/ProgramRemoteTargets.h"

#include "app/AppGlobals.h"
#include "app/MainWindow.h"

void ProgramRemoteTargets::toggleWindow(int action)
{
    if (mainWindow != nullptr)
        mainWindow->toggleWindow(action);
}
