// The framework's X declarations are wanted in this file alone: they must come before
// anything else includes the framework's GUI module.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "app/XEventQueueWatch.h"

namespace juce
{
// The framework's hidden message window: events sent to it are read and dropped.
extern ::Window juce_messageWindowHandle;
} // namespace juce

namespace
{
// Short against a key press or a Go: a waiting event is handled within this time.
constexpr int watchIntervalMs = 10;
} // namespace

XEventQueueWatch::XEventQueueWatch()
{
    startTimer(watchIntervalMs);
}

XEventQueueWatch::~XEventQueueWatch()
{
    stopTimer();
}

void XEventQueueWatch::timerCallback()
{
    auto* windowing = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowing != nullptr ? windowing->getDisplay() : nullptr;
    if (display == nullptr || juce::juce_messageWindowHandle == 0)
        return;
    auto* x = juce::X11Symbols::getInstance();
    juce::XWindowSystemUtilities::ScopedXLock lock;
    // Only what is already read: this neither blocks nor reads the socket.
    if (x->xEventsQueued(display, QueuedAlready) == 0)
        return;
    XEvent wake{};
    wake.xclient.type = ClientMessage;
    wake.xclient.display = display;
    wake.xclient.window = juce::juce_messageWindowHandle;
    wake.xclient.format = 32;
    x->xSendEvent(display, juce::juce_messageWindowHandle, False, NoEventMask, &wake);
    x->xFlush(display);
}
