#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The program's one command manager, created by the application object; null
// before it exists and after it is gone. Windows take their key mappings from it.
extern juce::ApplicationCommandManager* commandManager;
