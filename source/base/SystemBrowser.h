#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// Opens a page, document or web address with the desktop's default application:
// xdg-open, started without a shell, the address one argument. Its process is waited
// for on a thread of its own, however long the browser it starts may keep it, so none
// is left behind as a zombie. A failure (it could not start, or ended with an error)
// is reported with a console line, and to `onFailure` with the reason, on the message
// thread.
namespace SystemBrowser
{
using Failure = std::function<void(const juce::String& why)>;
// False when xdg-open could not be started (reported at once).
bool open(const juce::String& address, Failure onFailure = {});
} // namespace SystemBrowser
