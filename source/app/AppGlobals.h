#pragma once

#include "ui/CommandManager.h"

class MainWindow;

// The main window, used on the message thread; null while there is none.
extern MainWindow* mainWindow;
