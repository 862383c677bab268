/*
 * Creates the toolbar buttons the tabs have in common and carries out their clicks. A tab forwards
 * a click to handle with its own dialog texts and selected device numbers, and learns from the
 * result whether the button was a shared one.
 */
#include "windows/DevicesPanelButtons.h"

#include "ui/HtmlHelpWindow.h"
#include "windows/DevicesWindow.h"
#include "windows/LibraryGroupSave.h"

void DevicesPanelButtons::addLeft(NewTalvoToolbar& toolbar, juce::Button::Listener* listener)
{
    highlight = toolbar.addButton(TRANS("highlight mode"), listener, false);
    highlight->setClickingTogglesState(true);
    saveGroup = toolbar.addButton(TRANS("save group"), listener, false);
}

void DevicesPanelButtons::addHelp(NewTalvoToolbar& toolbar, juce::Button::Listener* listener)
{
    help = toolbar.addButton("?", listener, true);
}

bool DevicesPanelButtons::handle(juce::Button* button, juce::Component& panel, const juce::String& saveTitle,
                                 const juce::String& saveMessage, const std::vector<unsigned>& selected)
{
    if (button == highlight)
    {
        // The mode is set first because highlightSelectedDevices takes no arguments and so cannot
        // be told the new state.
        DevicesWindow::highlightMode = highlight->getToggleState();
        DevicesWindow::highlightSelectedDevices();
        return true;
    }
    if (button == saveGroup)
    {
        LibraryGroupSave::save(saveTitle, saveMessage, selected);
        return true;
    }
    if (button == help)
    {
        HtmlHelpWindow::show(&panel, "DevHelp.html", 600, 350, TRANS("Help"));
        return true;
    }
    return false;
}
