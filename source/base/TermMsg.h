#pragma once

#include <functional>

#include <juce_core/juce_core.h>

// Appends a line to the console log. Callable from any thread.
void TermMsg(const juce::String& text, bool beep = false);

// Text logged since the last call; the console panel drains this on its timer.
juce::String takePendingConsoleText();

// When false (the default until the console exists) lines also go to standard error.
void setConsoleAttached(bool attached);

// Plays the alert sound of a beeping line; the look and feel installs one. Without
// one, a beeping line rings the terminal's bell on standard error.
class ConsoleBeeper
{
public:
    virtual ~ConsoleBeeper() = default;
    // Called on the logging thread, with the console lock held.
    virtual void playAlertSound() = 0;
};

// Installs the beeper (null removes it); the caller keeps it alive until removed.
void setConsoleBeeper(ConsoleBeeper* beeper);

// The console text shared between the logging threads and the console view,
// guarded by cliCritSect. The text is bounded: once it passes trimAtBytes the
// oldest whole lines go, keeping at least keepBytes of the newest.
namespace ConsoleLog
{
constexpr size_t keepBytes = 1024 * 1024;
constexpr size_t trimAtBytes = keepBytes + keepBytes / 2;

// The console view exists: text logged so far moves into the console text, and
// later lines go there. Detaching sends lines back to the pending buffer (never
// shown) and to standard error. textArrived, when given, is called whenever the
// view has something to take, from the logging thread with the console text
// locked: it only schedules the view's update, so the view need not poll.
void attachConsole(std::function<void()> textArrived = {});
void detachConsole();
bool isConsoleAttached();

// What the view must do to show the console text: replace its whole text, or
// append `text`. False when nothing changed since the last call.
struct ViewUpdate
{
    bool replaceAll = false;
    juce::String text;
};
bool takeViewUpdate(ViewUpdate& update);

// A copy of the whole console text (tests, diagnostics).
juce::String consoleText();

// Empties everything (tests only).
void resetForTesting();
} // namespace ConsoleLog
