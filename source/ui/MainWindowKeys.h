#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Without a window manager nobody has the keys once the window that held them is
// gone, and what the operator types next is lost until a click. Every window of the
// program that closes (or hides) on its own calls this first, a dialog shown inside
// another window too: when it holds the keys, the main window takes them (see
// SnapWindow::takeKeysBack) as if the closed window had never opened: the show's
// keyboard triggers meet the keys typed next, and Escape starts a command. (A modal box
// gives them back to what held them before it, as the framework's modal loop does.)
namespace MainWindowKeys
{
// `heldKeysBefore`: the window held the keys before a question it asked took them.
// Called while the closing window is still whole: the main window takes the keys at
// once, before the closing window's own X window goes. Were they taken later, what is
// typed in between would go where the X server sends keys once their window is gone:
// to whatever lies under the pointer, or nowhere.
void takeOverFrom(juce::Component& closingWindow, bool heldKeysBefore = false);
// The same from a window's destructor, where the closing window is half gone: the keys
// are taken once the destruction is over.
void takeOverLaterFrom(juce::Component& closingWindow);
// The main window's command line takes the keys now, as after the Escape that starts
// a command; false without a main window showing.
bool toCommandLineNow();
// The component is the main window's command line or part of it.
bool isCommandLine(const juce::Component& component);
// The window has the keys: its X window has the focus, or the keyboard focus is in it.
bool holdsKeys(juce::Component& window);
} // namespace MainWindowKeys
