#pragma once

#include <juce_events/juce_events.h>

// The framework reads X events when its display connection's socket has data. An X
// round trip on the message thread (a paint's sync, a property read) can take in
// events that arrived meanwhile and leave them in Xlib's queue with the socket empty:
// a click or a key then waits, unhandled, until the next event arrives (the mouse
// moves). The watch looks at that queue every few milliseconds and, while events wait
// there, sends the program's own message window an event, whose arrival makes the
// framework read the queue.
class XEventQueueWatch : private juce::Timer
{
public:
    XEventQueueWatch();
    ~XEventQueueWatch() override;

    XEventQueueWatch(const XEventQueueWatch&) = delete;
    XEventQueueWatch& operator=(const XEventQueueWatch&) = delete;

private:
    void timerCallback() override;
};
