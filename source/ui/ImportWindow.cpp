/*
 * Wraps the panel in a resizable window with a title bar drawn by JUCE.
 */
#include "ui/ImportWindow.h"

#include "ui/ColourScheme.h"
#include "ui/ImportPanel.h"

ImportWindow::ImportWindow()
    : juce::DocumentWindow(juce::translate("Import Fixtures"), darkerColour, juce::DocumentWindow::allButtons,
                           true),
      panel(new ImportPanel())
{
    setUsingNativeTitleBar(false);
    setTitleBarHeight(20);
    setResizable(true, false);
    // The window deletes the panel from here on; false keeps it from resizing itself to fit the
    // panel.
    setContentOwned(panel, false);
    setSize(defaultWidth, defaultHeight);
}

ImportWindow::~ImportWindow() = default;

void ImportWindow::closeButtonPressed()
{
    exitModalState(0);
}
