#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A left-button mouse event at `p` in `c`, as the window would route it to the component.
inline juce::MouseEvent mouseAt(juce::Component& c, juce::Point<int> p, juce::ModifierKeys mods = {})
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), p.toFloat(),
                            mods.withFlags(juce::ModifierKeys::leftButtonModifier),
                            juce::MouseInputSource::defaultPressure, 0, 0, 0, 0, &c, &c, now, p.toFloat(),
                            now, 1, false);
}

inline void clickAt(juce::Component& c, juce::Point<int> p, juce::ModifierKeys mods = {})
{
    c.mouseDown(mouseAt(c, p, mods));
    c.mouseUp(mouseAt(c, p, mods));
}
