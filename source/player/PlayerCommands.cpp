/*
 * Describes the player's commands to JUCE, builds their menus and turns an invoked command into a
 * call on the Host, which PlayerApp implements. The ids must agree across getAllCommands,
 * getCommandInfo and perform: one that is listed but not described has no name, and one that is
 * not dispatched does nothing.
 */
#include "player/PlayerCommands.h"

#include "app/AppCommands.h"

void PlayerCommands::getAllCommands(juce::Array<juce::CommandID>& commands)
{
    commands.addArray({AppCommands::exitProgram, AppCommands::about, AppCommands::resetWindowLayout});
}

void PlayerCommands::getCommandInfo(juce::CommandID commandID, juce::ApplicationCommandInfo& result)
{
    const auto category = juce::translate("General");
    switch (commandID)
    {
    case AppCommands::exitProgram:
        result.setInfo(juce::translate("Exit..."), juce::translate("Exit the program."), category, 0);
        break;
    case AppCommands::about:
        result.setInfo(juce::translate("About..."), juce::translate("Display info about Ombra"), category, 0);
        break;
    case AppCommands::resetWindowLayout:
        result.setInfo(juce::translate("Reset window layout..."),
                       juce::translate("Position all windows to their default location"), category, 0);
        // commandModifier is Ctrl on Windows and Linux and Cmd on macOS.
        result.addDefaultKeypress('r',
                                  juce::ModifierKeys::shiftModifier | juce::ModifierKeys::commandModifier);
        break;
    default:
        break;
    }
}

bool PlayerCommands::perform(juce::CommandID commandID, Host& host)
{
    switch (commandID)
    {
    case AppCommands::exitProgram:
        host.quit();
        break;
    case AppCommands::about:
        host.about();
        break;
    case AppCommands::resetWindowLayout:
        host.resetWindows();
        break;
    default:
        break;
    }
    // True tells JUCE to stop looking for another target to take the command.
    return true;
}

// The manager supplies an item's text and state, so the command must be registered with it first.
// An index other than 0 or 1 gives an empty menu.
juce::PopupMenu PlayerCommands::getMenuForIndex(int topLevelMenuIndex,
                                                juce::ApplicationCommandManager* manager)
{
    juce::PopupMenu menu;
    if (topLevelMenuIndex == 0)
        menu.addCommandItem(manager, AppCommands::exitProgram);
    else if (topLevelMenuIndex == 1)
        menu.addCommandItem(manager, AppCommands::about);
    return menu;
}
