#include "ui/MainWindowKeys.h"

#include "ui/SnapWindow.h"

bool MainWindowKeys::holdsKeys(juce::Component& window)
{
    auto* peer = window.getPeer();
    return peer != nullptr && (peer->isFocused() || window.hasKeyboardFocus(true));
}

void MainWindowKeys::takeOverFrom(juce::Component& closing, bool heldKeysBefore)
{
    if (!heldKeysBefore && !holdsKeys(closing))
        return;
    // A dialog inside another window: hidden with the focus, it would hand the focus to
    // its parent, which passes it on to its first child that takes keys (a show-control
    // cell, whose Return fires it). It lets go of it first, so that nothing there holds
    // the keys until the main window takes them; closed from its window (its button
    // there), the keys go to the command line all the same.
    if (!closing.isOnDesktop() && closing.hasKeyboardFocus(true))
        closing.giveAwayKeyboardFocus();
    for (auto* window : snapWindows)
        if (window->getWindowType() == snapMainWindow)
        {
            if (window == &closing)
                return;
            // Later, as the main window may be closing too (its own windows go in its
            // destructor).
            juce::MessageManager::callAsync(
                [main = juce::Component::SafePointer<SnapWindow>(window)]
                {
                    if (main != nullptr && main->isShowing())
                        main->takeKeysBack();
                });
            return;
        }
}

bool MainWindowKeys::toCommandLineNow()
{
    for (auto* window : snapWindows)
        if (window->getWindowType() == snapMainWindow && window->isShowing())
        {
            window->takeKeysBack();
            return true;
        }
    return false;
}
