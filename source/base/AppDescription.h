#pragma once

#include <juce_core/juce_core.h>

// "Ombra | build 1.9.4", translated: About box, console banner, splash and window title.
juce::String getAppDescription();

// The rights-holder line of the splash, the banner and the About box.
juce::String getRightsLine();
