// The framework's X declarations are wanted in this file alone: they must come before
// anything else includes the framework's GUI module.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "app/XEventQueueWatch.h"
#include "ui/XEventsWaiting.h"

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
    if (display == nullptr)
        return;
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        // Only what is already read: this neither blocks nor reads the socket.
        if (juce::X11Symbols::getInstance()->xEventsQueued(display, QueuedAlready) == 0)
            return;
    }
    XEventsWaiting::wakeReader();
}
