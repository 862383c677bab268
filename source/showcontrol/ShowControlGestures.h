#pragma once

// The gestures the show player leaves out of the show-control window, so that a
// venue can play the show but not change it by accident: resetting a fader with a
// right-click, renaming a page, moving a cell, and the long presses that re-register
// a cell or overwrite a snapshot. Its close button quits the player instead.
namespace ShowControlGestures
{
bool rightClickResetsFader();
bool tabsCanBeRenamed();
bool cellsCanBeMoved();
bool longPressActs();
bool closeButtonQuitsProgram();
} // namespace ShowControlGestures
