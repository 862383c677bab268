#include "ui/WindowPlacement.h"

juce::Rectangle<int> WindowPlacement::pulledOnto(juce::Rectangle<int> window, juce::Rectangle<int> area)
{
    if (area.isEmpty())
        return window;
    const int w = juce::jmin(window.getWidth(), area.getWidth());
    const int h = juce::jmin(window.getHeight(), area.getHeight());
    const int x = juce::jlimit(area.getX(), area.getRight() - w, window.getX());
    const int y = juce::jlimit(area.getY(), area.getBottom() - h, window.getY());
    return {x, y, w, h};
}
