#pragma once

#include <juce_core/juce_core.h>

// The display names of the trigger source codes 0 to 9, indexed by code, in the
// language in force when they were last loaded; empty until then.
extern juce::StringArray TalvoTriggerSourceNames;

// Refills TalvoTriggerSourceNames in the current translation.
void loadTriggerSourceNames();
