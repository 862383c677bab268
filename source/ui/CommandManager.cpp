/*
 * Defines the shared command manager pointer, which starts out null.
 */
#include "ui/CommandManager.h"

juce::ApplicationCommandManager* commandManager = nullptr;
