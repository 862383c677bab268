#pragma once

#include <juce_graphics/juce_graphics.h>

// Keeps a window within reach: its title bar buttons and its edges must lie on the
// screen, whatever place was stored for it or left to it.
class WindowPlacement
{
public:
    // The window moved (and, when larger than the area, shrunk) so that it lies
    // wholly inside `area`; unchanged when it already does or the area is empty.
    static juce::Rectangle<int> pulledOnto(juce::Rectangle<int> window, juce::Rectangle<int> area);
};
