#include "windows/DevicesPanelButtons.h"

#include "base/PromptService.h"
#include "database/GroupModel.h"
#include "ui/HtmlHelpWindow.h"
#include "windows/DevicesWindow.h"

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
        DevicesWindow::highlightMode = highlight->getToggleState();
        DevicesWindow::highlightSelectedDevices();
        return true;
    }
    if (button == saveGroup)
    {
        saveSelectionAsGroup(saveTitle, saveMessage, selected);
        return true;
    }
    if (button == help)
    {
        HtmlHelpWindow::show(&panel, "DevicesHelp.html", 600, 350, TRANS("Help"));
        return true;
    }
    return false;
}

void saveSelectionAsGroup(const juce::String& title, const juce::String& message,
                          const std::vector<unsigned>& deviceNumbers)
{
    juce::AlertWindow form(title, message, juce::MessageBoxIconType::NoIcon);
    form.addTextEditor("Group name", {}, TRANS("Name"));
    form.addTextEditor("Group number", {}, TRANS("Number (optional)"));
    form.addTextEditor("Group folder", {}, TRANS("Library folder (optional)"));
    form.addButton(TRANS("OK"), 1, juce::KeyPress(juce::KeyPress::returnKey));
    form.addButton(TRANS("Cancel"), 0, juce::KeyPress(juce::KeyPress::escapeKey));
    if (form.runModalLoop() != 1)
        return;
    storeSelectionAsGroup(form.getTextEditorContents("Group name"),
                          form.getTextEditorContents("Group number"),
                          form.getTextEditorContents("Group folder"), deviceNumbers);
}

void storeSelectionAsGroup(const juce::String& name, const juce::String& numberText,
                           const juce::String& folder, const std::vector<unsigned>& deviceNumbers)
{
    GroupModel group;
    if (group.findGroupByName(name))
    {
        if (PromptService::askYesNo(
                TRANS("Save group"),
                TRANS("Group already exists. Do you want to overwrite it with the current "
                      "selection?"),
                PromptRequest::Icon::none))
            group.overwriteGroupDevices(deviceNumbers);
        group.setStringField("Name", name);
        if (numberText.isNotEmpty())
            group.setIntField("Number", numberText.getIntValue());
        group.setStringField("Folder", folder);
        return;
    }
    group.createGroup(true, name, folder, deviceNumbers,
                      numberText.isNotEmpty() ? numberText.getIntValue() : -1);
}
