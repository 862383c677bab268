/*
 * Runs the modal prompts behind the cue table's cells and writes an accepted answer to the
 * selected cues. Typed text comes from askText, is checked by CueEditParsing or against the
 * database, and mostly reaches the rows through writeEach, which holds one transaction open.
 * Prompts and error boxes come before writeEach, so no dialog waits on the user inside that
 * transaction; editNumber needs a check per cue and writes outside it. The trigger editor instead
 * hands the cue models to a window of its own. Cancelling a text prompt, or typing something that
 * does not parse, changes no cue.
 */
#include "cuelists/CueCellDialogs.h"

#include "base/PromptService.h"
#include "cuelists/CueEditParsing.h"
#include "cuelists/CueTableColumns.h"
#include "database/CueModel.h"
#include "database/LookModel.h"
#include "database/TalvoDatabase.h"
#include "ui/EventWindow.h"
#include "ui/ModalLoop.h"

namespace
{
// A form of one text field holding `text`; the typed text, or nothing on Cancel.
std::optional<juce::String> askText(const juce::String& title, const juce::String& message,
                                    const juce::String& field, const juce::String& text,
                                    juce::StringArray buttons = {}, int* answer = nullptr)
{
    // The field name doubles as the key that fieldText looks up below, so it is stored
    // untranslated and must be the same string in both places.
    PromptRequest form;
    form.title = title;
    form.text = message;
    form.fields.push_back({field, {}, text});
    if (!buttons.isEmpty())
    {
        // With its own buttons the form reports an index, and the last button counts as Cancel, so
        // a caller must put Cancel there. Other buttons return the text, which is why a caller
        // with several of them needs `answer` to tell them apart.
        form.buttons = buttons;
        const int a = PromptService::showForm(form);
        if (answer != nullptr)
            *answer = a;
        if (a == buttons.size() - 1)
            return std::nullopt;
        return form.fieldText(field);
    }
    if (!PromptService::runForm(form))
        return std::nullopt;
    return form.fieldText(field);
}
} // namespace

CueCellDialogs::CueCellDialogs(int cuelist, std::vector<int> cues)
    : cuelistId(cuelist), cueIds(std::move(cues))
{
}

// The index handed to `write` is the cue's zero-based place in cueIds. The callback runs inside
// the open transaction, so it should just set fields and leave prompting to the code before the
// call.
void CueCellDialogs::writeEach(const std::function<void(CueModel&, size_t)>& write) const
{
    auto& db = *TalvoDatabase::getInstance();
    db.startTransaction();
    for (size_t i = 0; i < cueIds.size(); ++i)
    {
        CueModel cue(cueIds[i]);
        write(cue, i);
    }
    db.endTransaction();
}

void CueCellDialogs::showError(const juce::String& text)
{
    PromptService::showMessage(TRANS("Error"), text);
}

// Gives the same number to the selected cues one at a time, checking before each write that no cue
// of this cuelist has it. With three cues selected and 4.5 free, the first takes it, then the
// other two find it in use and get the error box. The result is true if at least one cue was
// renumbered.
bool CueCellDialogs::editNumber(const juce::String& current)
{
    const auto typed = askText(TRANS("Cue No"), TRANS("Enter a cue number:"), "Cue number", current);
    if (!typed)
        return false;
    const auto number = CueEditParsing::cueNumber(*typed, current);
    if (!number)
    {
        showError(TRANS("Cue number not recognised - try again."));
        return false;
    }
    bool changed = false;
    for (int cueId : cueIds)
    {
        // Read afresh each time: the error box between two cues runs the message loop.
        auto& db = *TalvoDatabase::getInstance();
        const auto taken =
            db.readRows<int>("SELECT CueID FROM Cues WHERE CuelistID=? AND NumberMajor=? AND NumberMinor=?",
                             {cuelistId, number->first, number->second},
                             [](const CppSQLite3Query& q) { return q.getIntField(0); });
        // An empty list means a free number only if the query ran, so a failure stops here rather
        // than risk a duplicate. Cues renumbered before it still count in the result, so the table
        // gets rebuilt for them.
        if (!db.lastStatementSucceeded())
            return changed;
        if (!taken.empty())
        {
            showError(TRANS("Cue number already in use - please try again."));
            continue;
        }
        CueModel cue(cueId);
        cue.setIntField("NumberMajor", number->first);
        cue.setIntField("NumberMinor", number->second);
        changed = true;
    }
    return changed;
}

// The form opens with the first look's name, and the typed name must match a stored one exactly,
// case included. An id of 0 stands for no match.
bool CueCellDialogs::editLook()
{
    const auto looks = TalvoDatabase::getInstance()->getLooks();
    if (looks.empty())
        return false;
    const auto typed =
        askText(TRANS("Cue"), TRANS("Choose a cue:"), "Cues", looks.front().getStringField("Name"));
    if (!typed)
        return false;
    int lookId = 0;
    for (const auto& l : looks)
        if (l.getStringField("Name") == *typed)
            lookId = l.id; // with duplicate names the last one wins
    if (lookId == 0)
    {
        showError(TRANS("There is no cue of that name."));
        return false;
    }
    writeEach([&](CueModel& cue, size_t) { cue.setIntField("LookID", lookId); });
    return true;
}

bool CueCellDialogs::editDescription(const juce::String& current)
{
    const auto typed =
        askText(TRANS("Description"), TRANS("Enter a description:"), "Cue description", current);
    if (!typed)
        return false;
    writeEach(
        [&](CueModel& cue, size_t i) {
            // Several cues get the text plus their place in the selection: "Verse" typed for three
            // gives "Verse 1", "Verse 2" and "Verse 3". A single cue gets the text as typed.
            cue.setStringField("Name", cueIds.size() >= 2 ? *typed + " " + juce::String((int)i + 1) : *typed);
        });
    return true;
}

void CueCellDialogs::editTrigger(juce::Component* centreAround)
{
    std::vector<CueModel> models;
    for (int cueId : cueIds)
        models.emplace_back(cueId);
    // The pointers are taken in a second pass because emplace_back can reallocate `models` and
    // leave earlier addresses dangling. `models` must not grow while the window is in use; being
    // declared first, it is also destroyed after the window.
    std::vector<DbModel*> items;
    for (auto& m : models)
        items.push_back(&m);
    auto window = std::make_unique<EventWindow>(items, false);
    window->centreAroundComponent(centreAround, 400, 250);
    ModalLoop::run(*window);
}

bool CueCellDialogs::editFinishAction()
{
    PromptRequest choice;
    choice.title = TRANS("Action when done");
    choice.text = TRANS("Action to perform when this cue has played:");
    // The index of the pressed button is what gets stored as FinishAction, 0 to run the next cue
    // and 1 to stop, so the order of the first two buttons is part of the data.
    choice.buttons = {TRANS("Run next cue"), TRANS("Stop cuelist"), TRANS("Cancel")};
    const int answer = PromptService::show(choice);
    if (answer != 0 && answer != 1)
        return false;
    writeEach([&](CueModel& cue, size_t) { cue.setIntField("FinishAction", answer); });
    return true;
}

// Derives wording and database column from the column id, then treats general times (ids 6 to 8)
// and category times (9 to 32) differently. Id 14 gives part (14 - 6) % 3 = 2, the fade out of a
// category. The id must be that of a timing column: for others dbColumn gives null, and the part
// is used as an index into the arrays below.
void CueCellDialogs::editTiming(int columnId, const juce::String& current)
{
    const int part = CueTableColumns::timingPart(columnId);
    const bool general = columnId <= CueTableColumns::fadeOut;
    static const char* const messages[] = {
        "Enter a fade in time:", "Enter a hold time:", "Enter a fade out time:"};
    static const char* const categoryMessages[] = {
        "Enter a fade in time (or clear the field to leave undefined):",
        "Enter a hold time (or clear the field to leave undefined):",
        "Enter a fade out time (or clear the field to leave undefined):"};
    static const char* const titles[] = {"In", "Hold", "Out"};
    static const char* const fields[] = {"Fade in", "Hold", "Fade out"};
    static const char* const notRecognised[] = {"Fade in time not recognised - try again.",
                                                "Hold time not recognised - try again.",
                                                "Fade out time not recognised - try again."};
    const char* column = CueTableColumns::dbColumn(columnId);

    std::optional<juce::String> typed;
    if (general && part == 2)
    {
        int answer = 0;
        typed = askText(TRANS(titles[part]), TRANS(messages[part]), fields[part], current,
                        {TRANS("OK"), TRANS("No fade out"), TRANS("Cancel")}, &answer);
        // askText returns a text for "No fade out" as well, so this button, index 1, has to be
        // handled before the text is parsed as a time.
        if (answer == 1)
        {
            // "No fade out" is stored as -1.
            writeEach([&](CueModel& cue, size_t) { cue.setFloatField(column, -1.0f, dbChangeInterim); });
            return;
        }
    }
    else
        typed = askText(TRANS(titles[part]), TRANS(general ? messages[part] : categoryMessages[part]),
                        fields[part], current);
    if (!typed)
        return;

    // A category time: a typed time sets it; a cleared field, or text that holds no
    // number at all (letters, the "No Fade" a cell may show), makes it follow its
    // default again. A number that is no time ("1abc", "-1") is refused, as in the
    // general columns, where any text but a time is.
    if (!general && !CueEditParsing::startsWithNumber(*typed))
    {
        writeEach([&](CueModel& cue, size_t) { cue.setFieldNull(column); });
        return;
    }
    const auto value = CueEditParsing::time(TRANS(fields[part]), *typed, current);
    if (!value)
    {
        showError(TRANS(notRecognised[part]));
        return;
    }
    writeEach(
        [&](CueModel& cue, size_t)
        {
            if (!general)
                cue.setFloatField(column, *value, dbChangeInterim);
            else
                cue.setFloatField(column, *value, part == 2 ? dbChangeComplete : dbChangeInterim);
        });
}

std::optional<CueCellDialogs::NewCuelist> CueCellDialogs::askNewCuelist()
{
    PromptRequest form;
    form.title = TRANS("Save contents as a new cuelist...");
    form.text = TRANS("Enter new cuelist details:");
    form.fields = {{"Cuelist name", TRANS("Name"), {}},
                   {"Cuelist number", TRANS("Number (optional)"), {}},
                   {"Cuelist folder", TRANS("Library folder (optional)"), {}}};
    if (!PromptService::runForm(form))
        return std::nullopt;
    // An empty field is valid and gives -1, the next free number, so the number stays optional.
    const auto number = CueEditParsing::cuelistNumber(form.fieldText("Cuelist number").trim());
    if (!number)
    {
        showError(TRANS("Cuelist number not recognised - try again."));
        return std::nullopt;
    }
    // The form asks for name, number, folder, but this initialiser follows the struct's order.
    // Name and folder are both strings, so swapping them would still compile. Both are passed on
    // as typed, possibly empty.
    return NewCuelist{form.fieldText("Cuelist name"), form.fieldText("Cuelist folder"), *number};
}
