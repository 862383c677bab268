/*
 * Puts a check in front of the base class's command and menu handling; whatever is not refused
 * goes on to AppCommands unchanged.
 */
#include "app/GuardedAppCommands.h"

#include "app/ShowSession.h"

namespace
{
bool refused()
{
    return ShowSession::refuseWhileImporting(TRANS("try again when it has finished."));
}
} // namespace

bool GuardedAppCommands::perform(const InvocationInfo& info)
{
    switch (info.commandID)
    {
    case newShow:
    case openShow:
    case closeShow:
    case saveShowAs:
    case exitProgram:
        // A refused command still returns true: it counts as handled, so JUCE does not offer it to
        // another target.
        if (refused())
            return true;
        break;
    default:
        break;
    }
    return AppCommands::perform(info);
}

void GuardedAppCommands::menuItemSelected(int menuItemID, int topLevelMenuIndex)
{
    // Ids below the language items are recent shows.
    if (menuItemID >= firstRecentShowItem && menuItemID < englishItem && refused())
        return;
    AppCommands::menuItemSelected(menuItemID, topLevelMenuIndex);
}
