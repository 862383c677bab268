/*
 * Answers which gestures the window offers by asking whether the program is the player: four
 * editing gestures need it not to be, quitting by the close button needs it.
 */
#include "showcontrol/ShowControlGestures.h"

#include "base/AppDescription.h"

bool ShowControlGestures::rightClickResetsFader()
{
    return !ProgramKind::isPlayer();
}

bool ShowControlGestures::tabsCanBeRenamed()
{
    return !ProgramKind::isPlayer();
}

bool ShowControlGestures::cellsCanBeMoved()
{
    return !ProgramKind::isPlayer();
}

bool ShowControlGestures::longPressActs()
{
    return !ProgramKind::isPlayer();
}

bool ShowControlGestures::closeButtonQuitsProgram()
{
    return ProgramKind::isPlayer();
}
