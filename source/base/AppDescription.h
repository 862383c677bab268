#pragma once

#include <juce_core/juce_core.h>

// Which of the two programs runs in this process: the show player plays the last
// show and edits nothing. Set once, before anything is built.
namespace ProgramKind
{
void setPlayer(bool player);
bool isPlayer();
} // namespace ProgramKind

// "Ombra | build 1.9.4" ("ombra-player | build 1.9.4" in the player), translated:
// About box, console banner, splash and window title.
juce::String getAppDescription();

// The rights-holder line of the splash, the banner and the About box.
juce::String getRightsLine();
