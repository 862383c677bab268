/*
 * Storage for the program-wide pointers, null before anything assigns them.
 */
#include "app/AppGlobals.h"

MainWindow* mainWindow = nullptr;
TalvoEventHandler* talvoEventHandler = nullptr;
EventHandlerMidiInputs* eventHandlerMidiInputs = nullptr;
