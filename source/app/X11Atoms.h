#pragma once

// JUCE reads window properties under atoms that only a window manager creates
// (WM_STATE and friends); on an X server without one (Xvfb, kiosk sessions) the
// read is an X protocol error that ends the process. Creating the atoms first, on
// our own connection and before JUCE opens its display, avoids that. Does nothing
// without an X display.
void ensureWindowManagerAtoms();
