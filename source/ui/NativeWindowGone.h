#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Whether another program destroyed the window's X window under it (`xdotool
// windowclose`, a window manager's "destroy"): the framework is not told of that, and
// the window would live on, unseen and unreachable. False for a window not on the
// desktop and without a display.
namespace NativeWindowGone
{
bool isGone(const juce::Component& window);
} // namespace NativeWindowGone
