#pragma once

#include <juce_core/juce_core.h>

// The engine's process-wide locks. They live as long as the program, so a layer
// that outlives the engine can still take engineCritSect in its destructor.
//
// Lock order: engineCritSect before rateCritSect; outputsCritSect before a USB
// driver's own lock. The frame loop never holds engineCritSect and
// outputsCritSect together.
extern juce::CriticalSection engineCritSect;  // layer list, every layer, channel tables
extern juce::CriticalSection rateCritSect;    // frame rate and its applied flag
extern juce::CriticalSection outputsCritSect; // Art-Net and USB output lists
