#include "app/AppGlobals.h"

MainWindow* mainWindow = nullptr;
