#pragma once

// Both programs need an X11 display: JUCE's windows (the splash first) cannot work
// without one, and end the process with a bare crash.
namespace GraphicalDisplay
{
// True when an X11 display can be opened (DISPLAY is set and answers).
bool isAvailable();

// What a program started without one prints before it exits with status 1.
constexpr const char* missingMessage =
    "Ombra needs a graphical display (X11); none was found (DISPLAY is not set or cannot be opened).";

// isAvailable(), and when there is none, missingMessage on standard error.
bool checkAndReport();
} // namespace GraphicalDisplay
