#pragma once

// Brings the program onto a show that has just opened, in this order: the fixture
// proxies and the engine's channel tables, the show's font sizes, the colour scheme,
// the script engine (whose start-up script runs when it starts) and the DMX engine,
// window snapping, and every open window's stored place with the main window in
// front.
namespace ShowLoader
{
void bringSystemOntoShow();

// The show's "Fonts" row (its first: row key, then the default, large and show-control
// sizes, each held to 8..99); without a usable row the sizes in force stay.
void applyFontSizes();

// "WindowSnap": snapping is on when it reads 1, and without the row.
void applyWindowSnap();
} // namespace ShowLoader
