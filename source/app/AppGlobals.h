#pragma once

#include "ui/CommandManager.h"

class MainWindow;
class TalvoEventHandler;

// The main window, used on the message thread; null while there is none.
extern MainWindow* mainWindow;

// The event handler: made at start-up before the main window, deleted in the main
// window's shutdown order after the engine.
extern TalvoEventHandler* talvoEventHandler;
