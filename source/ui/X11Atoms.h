#pragma once

// JUCE reads and writes window properties under atoms that only a window manager
// creates (WM_STATE and friends); on an X server without one (Xvfb) that is an X
// protocol error, which ends a process without JUCE's application error handler,
// such as the test runner. Creating the atoms first, on our own connection and
// before JUCE opens its display, avoids the errors. Does nothing without a display.
void ensureWindowManagerAtoms();
