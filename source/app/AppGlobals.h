#pragma once

#include "ui/CommandManager.h"

class MainWindow;
class TalvoEventHandler;
class EventHandlerMidiInputs;

// The main window, used on the message thread; null while there is none.
extern MainWindow* mainWindow;

// The event handler: made at start-up before the main window, deleted in the main
// window's shutdown order after the engine.
extern TalvoEventHandler* talvoEventHandler;

// The MIDI inputs the event handler listens to, made and deleted with it; attached
// when a show opens.
extern EventHandlerMidiInputs* eventHandlerMidiInputs;
