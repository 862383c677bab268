#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class MainWindow;

// The program-wide objects of the application shell, used on the message thread.
extern MainWindow* mainWindow;
extern juce::ApplicationCommandManager* commandManager;
