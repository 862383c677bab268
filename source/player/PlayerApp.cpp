#include "player/PlayerApp.h"

#include "app/AppGlobals.h"
#include "app/MainWindow.h"
#include "base/AppDescription.h"
#include "base/PromptService.h"

PlayerApp::PlayerApp()
{
    // Before anything is built: windows, titles and the banner depend on it.
    ProgramKind::setPlayer(true);
}

bool PlayerApp::askToQuit()
{
    return PromptService::askYesNo(
        juce::translate("About to exit Ombra!"),
        juce::translate("Do you really want to exit Ombra?\n\nThis may plunge your room into darkness!"),
        PromptRequest::Icon::warning);
}

void PlayerApp::systemRequestedQuit()
{
    // One question at a time: a request made while it is open (a window key mapped to
    // the Show Control window runs on its way down and again on its way up) adds no
    // second box.
    if (askingToQuit || AppShell::quitMustWait())
        return;
    bool yes = false;
    {
        const juce::ScopedValueSetter<bool> asking(askingToQuit, true);
        yes = askToQuit();
    }
    if (yes && AppShell::closeForQuit())
        AppShell::stopMessageLoop();
}

void PlayerApp::getAllCommands(juce::Array<juce::CommandID>& commands)
{
    PlayerCommands::getAllCommands(commands);
}

void PlayerApp::getCommandInfo(juce::CommandID commandID, juce::ApplicationCommandInfo& result)
{
    PlayerCommands::getCommandInfo(commandID, result);
}

bool PlayerApp::perform(const InvocationInfo& info)
{
    return PlayerCommands::perform(info.commandID, *this);
}

juce::PopupMenu PlayerApp::getMenuForIndex(int topLevelMenuIndex, const juce::String&)
{
    return PlayerCommands::getMenuForIndex(topLevelMenuIndex, commandManager);
}

void PlayerApp::about()
{
    MainWindow::doHelpAbout();
}

void PlayerApp::resetWindows()
{
    MainWindow::doResetWindows();
}
