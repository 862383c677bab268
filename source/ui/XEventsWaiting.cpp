// The framework's X declarations are wanted in this file alone: they must come before
// anything else includes the framework's GUI module.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/XEventsWaiting.h"

bool XEventsWaiting::any()
{
    auto* windowing = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowing != nullptr ? windowing->getDisplay() : nullptr;
    if (display == nullptr)
        return false;
    juce::XWindowSystemUtilities::ScopedXLock lock;
    // Reads what the socket holds without waiting for more.
    return juce::X11Symbols::getInstance()->xEventsQueued(display, QueuedAfterReading) > 0;
}
