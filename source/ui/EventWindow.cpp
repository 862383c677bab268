/*
 * Wraps the trigger panel in a dialog and loads its pages at once.
 */
#include "ui/EventWindow.h"

#include "ui/ColourScheme.h"

EventWindow::EventWindow(const std::vector<DbModel*>& items, bool allowMidiRanges)
    : juce::DialogWindow(juce::translate("Trigger Properties"), mainColour, true, true),
      panel(new EventPanel(items, allowMidiRanges))
{
    setUsingNativeTitleBar(false);
    setTitleBarHeight(20);
    // The window deletes the panel from here on.
    setContentOwned(panel, false);
    panel->tabs.doLoad();
}

void EventWindow::closeButtonPressed()
{
    // Gives the same result as Cancel, so nothing is saved.
    exitModalState(0);
    setVisible(false);
}
