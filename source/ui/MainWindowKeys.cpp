#include "ui/MainWindowKeys.h"

#include "ui/SnapWindow.h"

bool MainWindowKeys::holdsKeys(juce::Component& window)
{
    auto* peer = window.getPeer();
    return peer != nullptr && (peer->isFocused() || window.hasKeyboardFocus(true));
}

namespace
{
// The main window, when it is not the closing window itself and the closing window
// holds the keys; null otherwise.
SnapWindow* mainWindowTakingOver(juce::Component& closing, bool heldKeysBefore)
{
    if (!heldKeysBefore && !MainWindowKeys::holdsKeys(closing))
        return nullptr;
    // A dialog inside another window: hidden with the focus, it would hand the focus to
    // its parent, which passes it on to its first child that takes keys (a show-control
    // cell, whose Return fires it). It lets go of it first, so that nothing there holds
    // the keys until the main window takes them; closed from its window (its button
    // there), the keys go to the command line all the same.
    if (!closing.isOnDesktop() && closing.hasKeyboardFocus(true))
        closing.giveAwayKeyboardFocus();
    for (auto* window : snapWindows)
        if (window->getWindowType() == snapMainWindow)
            return window == &closing ? nullptr : window;
    return nullptr;
}
} // namespace

void MainWindowKeys::takeOverFrom(juce::Component& closing, bool heldKeysBefore)
{
    // A closing main window takes none (its own windows go in its destructor).
    if (auto* main = mainWindowTakingOver(closing, heldKeysBefore); main != nullptr && main->isShowing())
        main->takeKeysBack();
}

void MainWindowKeys::takeOverLaterFrom(juce::Component& closing)
{
    if (auto* main = mainWindowTakingOver(closing, false))
        juce::MessageManager::callAsync(
            [safeMain = juce::Component::SafePointer<SnapWindow>(main)]
            {
                if (safeMain != nullptr && safeMain->isShowing())
                    safeMain->takeKeysBack();
            });
}

bool MainWindowKeys::isCommandLine(const juce::Component& component)
{
    for (auto* window : snapWindows)
        if (window->getWindowType() == snapMainWindow)
            return window->isCommandLine(component);
    return false;
}

bool MainWindowKeys::toCommandLineNow()
{
    for (auto* window : snapWindows)
        if (window->getWindowType() == snapMainWindow && window->isShowing())
        {
            window->giveKeysToCommandLine();
            return true;
        }
    return false;
}
