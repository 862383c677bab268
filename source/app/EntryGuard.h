#pragma once

#include <functional>

// Where the message loop calls into the program (a command, a menu item, a dropped
// file, a show named by a second launch), an exception that got this far would end
// the program. It ends here instead: logged to the console, and the program goes on.
namespace EntryGuard
{
// Runs `work`; false when it threw a database error or a standard exception.
bool run(const char* entry, const std::function<void()>& work);
} // namespace EntryGuard
