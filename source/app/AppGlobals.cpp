#include "app/AppGlobals.h"

MainWindow* mainWindow = nullptr;
juce::ApplicationCommandManager* commandManager = nullptr;
