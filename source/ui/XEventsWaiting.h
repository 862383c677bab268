#pragma once

// Whether the display has sent this program events it has not handled yet: those read
// into the display connection's queue, and those waiting on its socket. Never blocks.
// False where there is no display.
namespace XEventsWaiting
{
bool any();
// Events in the display connection's queue wait there unhandled while its socket is
// quiet: the framework reads when the socket has data. Sends the program's own message
// window an event, whose arrival makes the framework read the queue. Never blocks.
void wakeReader();
} // namespace XEventsWaiting
