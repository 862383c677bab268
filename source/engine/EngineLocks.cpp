/*
 * Defines the three engine locks once for the whole program.
 */
#include "engine/EngineLocks.h"

juce::CriticalSection engineCritSect;
juce::CriticalSection rateCritSect;
juce::CriticalSection outputsCritSect;
