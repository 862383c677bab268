#pragma once

#include <juce_core/juce_core.h>

// Files dragged onto a window while a question or dialog is open. The framework
// keeps a drop from a window that a dialog blocks without a word, so such a window
// turns the drag down itself, and the console says why, once a drag.
class DropGate
{
public:
    // True, after its console line, when a dialog is open and the drag must be
    // turned down.
    static bool refuses(const juce::StringArray& files);
};
