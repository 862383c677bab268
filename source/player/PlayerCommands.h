#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The show player's three commands and its menus: File holds Exit, Help holds
// About; Reset window layout is reached by its key alone.
class PlayerCommands
{
public:
    // What the commands act on.
    class Host
    {
    public:
        virtual ~Host() = default;
        virtual void quit() = 0;
        virtual void about() = 0;
        virtual void resetWindows() = 0;
    };

    static void getAllCommands(juce::Array<juce::CommandID>& commands);
    // Leaves the result untouched for a command the player does not have.
    static void getCommandInfo(juce::CommandID commandID, juce::ApplicationCommandInfo& result);
    // Every command counts as handled, also one the player does not know.
    static bool perform(juce::CommandID commandID, Host& host);
    static juce::PopupMenu getMenuForIndex(int topLevelMenuIndex, juce::ApplicationCommandManager* manager);
};
