#pragma once

// Whether the display has sent this program events it has not handled yet: those read
// into the display connection's queue, and those waiting on its socket. Never blocks.
// False where there is no display.
namespace XEventsWaiting
{
bool any();
}
