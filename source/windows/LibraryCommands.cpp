/*
 * Carries out the library's create, edit, delete and save-group commands. The families table gives
 * the words, table and key column for an item kind, so one code path serves several families; a
 * kind without an entry is turned away there. Create and edit show a form, check the typed number
 * and write only after that check. Delete asks the usage queries first and the user second. Saving
 * a group is handed on to LibraryGroupSave once there are devices to store.
 */
#include "windows/LibraryCommands.h"

#include "base/PromptService.h"
#include "base/TypedNumber.h"
#include "database/TalvoDatabase.h"
#include "windows/LibraryDeviceSelection.h"
#include "windows/LibraryGroupSave.h"

namespace
{
// The words of one family's forms and boxes.
struct FamilyTexts
{
    // The lookup key, one of the item kinds; roots and folders have no entry.
    int kind;
    const char* word; // "Cuelist", as the editors are named
    // Table and key column let editItem open a row of any family as a plain DbModel.
    const char* table;
    const char* keyColumn;
    // Null for groups, which createItem never makes; the two texts for new items must be set for
    // every kind it can choose.
    const char* newTitle;
    const char* newMessage;
    const char* editTitle;
    const char* editMessage;
    const char* editNumberLabel;
    const char* refusal;
    const char* confirmTitle;
    const char* confirmText;
};

// Cues and palettes share the Looks table and its key and differ in their texts and usage queries.
// The initialisers follow the order of the struct's fields, and as these are all strings after the
// kind, a swapped pair would still compile.
const FamilyTexts families[] = {
    {libCuelist, "Cuelist", "Cuelists", "CuelistID", "Creating a cuelist...",
     "Enter the new cuelist details:", "Editing cuelist...", "Modify the cuelist details:", "Number",
     "This cuelist is being used in the show control window, it cannot be deleted", "Delete cuelist",
     "Do you want to delete the selected cuelist?"},
    {libCue, "Cue", "Looks", "LookID", "Create a cue...", "Enter the new cue details:", "Editing cue...",
     "Modify the cue details:", "Number (optional)",
     "This cue is being used in one or more cuelists or the show control window, it cannot be deleted",
     "Delete cue", "Do you want to delete the selected cue?"},
    {libPalette, "Palette", "Looks", "LookID", "Create a palette...", "Enter the new palette details:",
     "Editing palette...", "Modify the palette details:", "Number (optional)",
     "This palette is being used in one or more cues, it cannot be deleted", "Delete palette",
     "Do you want to delete the selected palette?"},
    {libGroup, "Group", "Groups", "GroupID", nullptr, nullptr, "Editing group...",
     "Modify the group details:", "Number (optional)",
     "This group is being used in one or more cues, it cannot be deleted", "Delete group",
     "Do you want to delete the selected group?"},
};

// Null for roots, folders and unknown kinds; the commands use that as their test for a real item.
const FamilyTexts* textsOf(int kind)
{
    for (const auto& f : families)
        if (f.kind == kind)
            return &f;
    return nullptr;
}

// Builds the key under which a form field is stored and later read back, such as "Cue number". It
// is left untranslated, so makeForm and the readers agree in every language.
juce::String fieldName(const FamilyTexts& f, const char* what)
{
    return juce::String(f.word) + " " + what;
}

// The family's three editors: name, number, folder.
PromptRequest makeForm(const FamilyTexts& f, const char* title, const char* message, const char* numberLabel,
                       const juce::StringArray& values)
{
    // The values go in as name, number, folder, matching the fields below.
    PromptRequest form;
    form.title = juce::translate(title);
    form.text = juce::translate(message);
    form.fields = {{fieldName(f, "name"), juce::translate("Name"), values[0]},
                   {fieldName(f, "number"), juce::translate(numberLabel), values[1]},
                   {fieldName(f, "folder"), juce::translate("Library folder (optional)"), values[2]}};
    return form;
}

// The usage queries of each family, in the order they are asked.
std::vector<const char*> usageQueries(int kind)
{
    // Every query takes the item's id as its single parameter, because usage binds just that one.
    // A new kind of reference to an item needs its query here, or the item counts as unused and
    // can be deleted.
    switch (kind)
    {
    case libCuelist:
        return {"SELECT * FROM ShowControls WHERE CuelistID=?"};
    case libPalette:
        return {"SELECT * FROM CuesHavePalettes WHERE PaletteLookID=?"};
    case libCue:
        return {"SELECT * FROM Cues WHERE LookID=?", "SELECT * FROM ShowControls WHERE LookID=?"};
    case libGroup:
        return {"SELECT * FROM Tweaks WHERE GroupID=?"};
    default:
        return {};
    }
}

// Does no usage check of its own, so deleteItems has to call usage first.
bool deleteRow(int kind, int id)
{
    switch (kind)
    {
    case libCuelist:
        return CuelistModel(id).deleteCuelist();
    case libCue:
    case libPalette:
        return LookModel(id).deleteLook();
    case libGroup:
        return GroupModel(id).deleteGroup();
    default:
        return false;
    }
}
} // namespace

namespace LibraryCommands
{
bool createItem(int choice)
{
    // Maps the menu choice to an item kind; -1 matches no family, so textsOf returns null and
    // nothing is created.
    const int kind = choice == newCuelist   ? libCuelist
                     : choice == newCue     ? libCue
                     : choice == newPalette ? libPalette
                                            : -1;
    const auto* f = textsOf(kind);
    if (f == nullptr)
        return false;
    auto form = makeForm(*f, f->newTitle, f->newMessage, "Number (optional)", {"", "", ""});
    if (!PromptService::runForm(form))
        return false;

    const auto name = form.fieldText(fieldName(*f, "name"));
    const auto numberText = form.fieldText(fieldName(*f, "number"));
    const auto folder = form.fieldText(fieldName(*f, "folder"));
    // Passed on as -1 unless readOptionalWhole stores a number in it.
    int number = -1;
    if (!TypedNumber::readOptionalWhole(fieldName(*f, "number"), numberText, juce::translate("nothing"),
                                        number))
        return false; // as Cancel: nothing is created
    if (kind == libCuelist)
        return CuelistModel().createCuelist(name, folder, number);
    // Cues and palettes are created by the same call, told apart by the flag.
    return LookModel().createLook(name, folder, kind == libPalette, number);
}

bool editItem(const std::vector<LibraryEntry>& selection)
{
    if (selection.size() != 1)
    {
        PromptService::showMessage(juce::translate("Error"),
                                   juce::translate("Select a single item in the tree to edit!"));
        return false;
    }
    const auto* f = textsOf(selection.front().kind);
    if (f == nullptr)
        return false; // a root or a folder
    // Opened before the form is shown, as its current values fill the fields.
    DbModel row(selection.front().id, f->table, f->keyColumn);
    auto form = makeForm(
        *f, f->editTitle, f->editMessage, f->editNumberLabel,
        {row.getStringField("Name"), juce::String(row.getIntField("Number")), row.getStringField("Folder")});
    if (!PromptService::runForm(form))
        return false;

    // A refused number leaves the whole row as it was, as Cancel does.
    const auto numberText = form.fieldText(fieldName(*f, "number"));
    // Starts from the stored number, which is also handed over as the text for the value that
    // stays.
    int number = row.getIntField("Number");
    if (!TypedNumber::readOptionalWhole(fieldName(*f, "number"), numberText, juce::String(number), number))
        return false;
    // Each write tells the observers, so the tree follows every step.
    row.setStringField("Name", form.fieldText(fieldName(*f, "name")));
    // A blank number field keeps the stored number, while a blank name or folder is written as it
    // is.
    if (numberText.trim().isNotEmpty())
        row.setIntField("Number", number);
    row.setStringField("Folder", form.fieldText(fieldName(*f, "folder")));
    return true;
}

// Asks the family's queries in turn and stops at the first failure or the first row found. For a
// cue placed only in the show controls, the Cues query finds no row, the ShowControls query finds
// one, and the result is inUse.
Usage usage(int kind, int id)
{
    auto* db = TalvoDatabase::getInstance();
    for (const char* sql : usageQueries(kind))
    {
        const auto query = db->execQuery(sql, {id});
        // Tested before eof, so that a failed statement is not taken for one without rows, which
        // would let the item be deleted.
        if (!db->lastStatementSucceeded())
            return Usage::unknown;
        if (!query.eof())
            return Usage::inUse;
    }
    // Also the result for kinds without queries, so callers filter out roots and folders
    // beforehand.
    return Usage::unused;
}

void deleteItems(const std::vector<LibraryEntry>& selection)
{
    if (selection.empty())
    {
        PromptService::showMessage(juce::translate("Error"),
                                   juce::translate("Select at least one item in the tree to delete!"));
        return;
    }
    // Lives until the function returns, so it covers every message box and deletion of the loop.
    const HeldNotifications hold;
    for (const auto& item : selection)
    {
        const auto* f = textsOf(item.kind);
        if (f == nullptr)
            continue; // roots and folders
        // Read while the row still exists, for the titles of both boxes below.
        const auto name = LibraryContents::itemName(item.kind, item.id);
        // Asked item by item inside the loop, not once up front, so that it takes in what earlier
        // deletions of the same selection changed.
        const auto state = usage(item.kind, item.id);
        if (state == Usage::unknown)
            continue; // the database has shown its error; the item stays
        if (state == Usage::inUse)
        {
            PromptService::showMessage(name, juce::translate(f->refusal));
            continue;
        }
        if (PromptService::askYesNo(juce::translate(f->confirmTitle) + " " + name,
                                    juce::translate(f->confirmText), PromptRequest::Icon::none))
            deleteRow(item.kind, item.id);
    }
}

void saveSelectionAsGroup(LibraryDeviceSelection* selection)
{
    // A missing devices window and an empty selection both end up as an empty list, and one
    // message covers them. LibraryGroupSave itself would accept an empty list and store a group
    // without devices.
    const auto numbers =
        selection != nullptr ? selection->getSelectedDeviceNumbers() : std::vector<unsigned>();
    if (numbers.empty())
    {
        PromptService::showMessage(juce::translate("Error"),
                                   juce::translate("Select at least one device to save as a group!"));
        return;
    }
    LibraryGroupSave::save(juce::translate("Save selection as a group..."),
                           juce::translate("Enter a name for the group:"), numbers);
}
} // namespace LibraryCommands
