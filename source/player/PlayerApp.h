#pragma once

#include "app/TalvoProApp.h"
#include "player/PlayerCommands.h"
#include "player/PlayerRefusalBox.h"

// ombra-player: the main program's application object with the player's commands,
// menus and quit question. It opens the last show in a full-screen Show Player
// window and edits nothing.
class PlayerApp : public TalvoProApp, private PlayerCommands::Host
{
public:
    PlayerApp();

    void systemRequestedQuit() override;
    void getAllCommands(juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo(juce::CommandID commandID, juce::ApplicationCommandInfo& result) override;
    bool perform(const InvocationInfo& info) override;
    juce::PopupMenu getMenuForIndex(int topLevelMenuIndex, const juce::String& menuName) override;
    void menuItemSelected(int, int) override {}

    // The quit question, asked on every request, show open or not; true for "Yes".
    static bool askToQuit();

protected:
    const char* instanceName() const override { return "ombra-player"; }

private:
    void quit() override { systemRequestedQuit(); }
    void about() override;
    void resetWindows() override;

    bool askingToQuit = false;
    const PlayerRefusalBox refusals;
};
