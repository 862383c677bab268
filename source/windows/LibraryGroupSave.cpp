/*
 * Asks for a group's details and stores the given devices under them. The form and the number
 * check come first, and leaving at either point writes nothing. The name then decides the path: a
 * library group that already has it is reused, otherwise a new group is created and the tree of an
 * open library window is refreshed.
 */
#include "windows/LibraryGroupSave.h"

#include "base/PromptService.h"
#include "base/TypedNumber.h"
#include "database/TalvoDatabase.h"
#include "windows/LibraryCommands.h"
#include "windows/LibraryWindow.h"

namespace LibraryGroupSave
{
void save(const juce::String& title, const juce::String& message, const std::vector<unsigned>& deviceNumbers)
{
    PromptRequest form;
    form.title = title;
    form.text = message;
    // The first string of each field is its key for fieldText below and stays untranslated; the
    // second is the label on screen.
    form.fields = {{"Group name", juce::translate("Name"), {}},
                   {"Group number", juce::translate("Number (optional)"), {}},
                   {"Group folder", juce::translate("Library folder (optional)"), {}}};
    if (!PromptService::runForm(form))
        return;

    const auto name = form.fieldText("Group name");
    const auto numberText = form.fieldText("Group number");
    const auto folder = form.fieldText("Group folder");
    // Stays -1 for createGroup unless readOptionalWhole stores a number.
    int number = -1;
    if (!TypedNumber::readOptionalWhole("Group number", numberText, juce::translate("nothing"), number))
        return; // as Cancel: nothing is saved or overwritten

    // Only library groups are matched: a tweak's private group has an empty name,
    // and overwriting it would change what a cue plays.
    const auto existing = TalvoDatabase::getInstance()->getIdList(
        "SELECT GroupID FROM Groups WHERE Name=? AND IsLibraryGroup=1 ORDER BY GroupID LIMIT 1", {name});
    // With several library groups of the same name, the query yields the one with the lowest
    // GroupID.
    if (!existing.empty())
    {
        GroupModel group(existing.front());
        if (PromptService::askYesNo(
                juce::translate("Save group"),
                juce::translate("Group already exists. Do you want to overwrite it with the "
                                "current selection?"),
                PromptRequest::Icon::none))
            group.overwriteGroupDevices(deviceNumbers);
        group.setStringField("Name", name);
        // A blank field must not write the -1 from above over the group's stored number.
        if (numberText.trim().isNotEmpty())
            group.setIntField("Number", number);
        group.setStringField("Folder", folder);
        return;
    }

    GroupModel group;
    group.createGroup(true, name, folder, deviceNumbers, number);
    // The library window may be closed, in which case there is no tree to refresh.
    if (auto* window = LibraryWindow::getOpenWindow())
        window->getPanel().getTree().doRefresh(0);
}
} // namespace LibraryGroupSave
