#include "ui/MainWindowKeys.h"

#include "ui/SnapWindow.h"

void MainWindowKeys::takeOverFrom(juce::Component& closing)
{
    auto* peer = closing.getPeer();
    if (peer == nullptr || !peer->isFocused())
        return;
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
