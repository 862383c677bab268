#pragma once

#include <juce_core/juce_core.h>

// "Ombra | build 1.9.4": About box, console banner, splash and window title.
juce::String getAppDescription();

// Whom the invalid-show and patch-hint messages tell the user to contact.
juce::String supportAddress();
