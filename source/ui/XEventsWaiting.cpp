// The framework's X declarations are wanted in this file alone: they must come before
// anything else includes the framework's GUI module.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/XEventsWaiting.h"

namespace juce
{
// The framework's hidden message window: events sent to it are read and dropped.
extern ::Window juce_messageWindowHandle;
} // namespace juce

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

void XEventsWaiting::wakeReader()
{
    auto* windowing = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowing != nullptr ? windowing->getDisplay() : nullptr;
    if (display == nullptr || juce::juce_messageWindowHandle == 0)
        return;
    auto* x = juce::X11Symbols::getInstance();
    juce::XWindowSystemUtilities::ScopedXLock lock;
    XEvent wake{};
    wake.xclient.type = ClientMessage;
    wake.xclient.display = display;
    wake.xclient.window = juce::juce_messageWindowHandle;
    wake.xclient.format = 32;
    x->xSendEvent(display, juce::juce_messageWindowHandle, False, NoEventMask, &wake);
    x->xFlush(display);
}
