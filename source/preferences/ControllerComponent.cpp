/*
 * Lists the show's event mappings in a table and lets the user learn, edit and delete them.
 * Learning runs a modal window and then the action dialog, and stores the result; editing runs the
 * same dialog on the selected row. After each stored change the rows are reloaded and the event
 * handler is initialised again. Other work goes on during a modal loop, so the page or the show
 * may be gone when it ends: values are copied out of the rows before it, and page and show are
 * checked after it.
 */
#include "preferences/ControllerComponent.h"

#include "base/KeyPressText.h"
#include "base/PromptService.h"
#include "base/TermMsg.h"
#include "base/TriggerText.h"
#include "database/EventMappingModel.h"
#include "database/OwnShow.h"
#include "database/TalvoDatabase.h"
#include "preferences/LearnWindow.h"
#include "preferences/PreferencesHost.h"
#include "remote/RemoteActions.h"
#include "remote/TalvoEventHandler.h"
#include "ui/ColourScheme.h"
#include "ui/FormWindow.h"
#include "ui/HtmlHelpWindow.h"
#include "ui/Languages.h"
#include "ui/ModalLoop.h"

#include <utility>

ControllerComponent::ControllerComponent(PreferencesHost& h)
    : PreferencesTablePage("controller-config", {{TRANS("Source Device"), 100},
                                                 {TRANS("Event"), 200},
                                                 {TRANS("Action"), 300},
                                                 {TRANS("Action Parameter"), 200}}),
      host(h)
{
    attachTable();
    addBtnCC = toolbar.addButton(TRANS("learn new mapping"), this, false);
    editBtnCC = toolbar.addButton(TRANS("edit"), this, false);
    deleteBtnCC = toolbar.addButton(TRANS("delete"), this, false);
    helpBtnCC = toolbar.addButton("?", this, true);
    initialise();
}

// Replaces the rows, so a row pointer taken from rowAt before this call must not be used after it.
void ControllerComponent::initialise()
{
    rows = MappingRows::load();
    table.updateContent();
    table.repaint();
}

// Called after each database change made here. Without the second step the event handler would not
// be told to take up the new mappings.
void ControllerComponent::changed()
{
    initialise();
    host.eventHandler().initialise();
}

void ControllerComponent::buttonClicked(juce::Button* button)
{
    if (button == addBtnCC)
        learn();
    else if (button == editBtnCC)
        editSelected();
    else if (button == deleteBtnCC)
        deleteSelected();
    else if (button == helpBtnCC)
        HtmlHelpWindow::show(this, "RemoteControlHelp.html", 600, 350, TRANS("Help"));
}

void ControllerComponent::learn()
{
    // What is learned belongs to the show open now; the page may go with it meanwhile.
    const OwnShow ownShow;
    // Becomes null when the page is deleted during the modal loop. The learn window is a local, so
    // its result can still be read then, but no member may be touched before the check.
    const SafePointer<ControllerComponent> self(this);
    LearnWindow learnWindow(host.eventHandler());
    ModalLoop::run(learnWindow);
    if (self != nullptr && ownShow.isOpen())
        storeLearned(learnWindow);
}

// Turns what was learned into a trigger source, the event text to store and a readable dialog
// title, then asks for the action. Nothing is stored when learning or the dialog is cancelled.
void ControllerComponent::storeLearned(const LearnWindow& learnWindow)
{
    int source = 0;
    juce::String event, title;
    switch (learnWindow.getResult())
    {
    case LearnWindow::keyLearned:
        source = triggerKeyboard;
        event = keyPressDescription(learnWindow.learnedKey);
        title = MappingRows::sourceName(triggerKeyboard) + " " + event;
        break;
    case LearnWindow::midiLearned:
        source = triggerMidi;
        // A message shorter than three bytes stores 0 for the bytes it lacks.
        event = TriggerText::midiParams(learnWindow.learnedMidi);
        title = MappingRows::sourceName(triggerMidi) + " " +
                TalvoEventMidi(learnWindow.learnedMidi).getDisplayString();
        break;
    case LearnWindow::wingLearned:
        source = triggerWingEvent;
        event = learnWindow.learnedWing.serialise();
        title = learnWindow.learnedWing.getReadable();
        break;
    case LearnWindow::cancelled:
        return;
    }
    // A new mapping starts the dialog at action 1 with an empty parameter.
    int action = 1;
    juce::String parameter;
    // Taken anew, since the action dialog is a second modal loop during which the page or show can
    // go.
    const OwnShow ownShow;
    const SafePointer<ControllerComponent> self(this);
    // The order counts: editAction runs the dialog first, and the page and show are tested only
    // once it has closed. Testing them earlier would miss what happened meanwhile.
    if (!editAction(title, action, parameter, learnWindow.typedAfterwards) || self == nullptr ||
        !ownShow.isOpen())
        return;
    EventMappingModel().addEventMapping(source, event, action, parameter);
    changed();
}

void ControllerComponent::editSelected()
{
    // A remembered line that the reloaded list no longer has is no selection.
    const auto* row = rows.rowAt(selectedRow);
    if (row == nullptr)
    {
        PromptService::showMessage(TRANS("Controller Events"), TRANS("Select an event to edit first"));
        return;
    }
    // Copied out now, because a reload during the dialog would leave the row pointer dangling. The
    // id, not the line number, finds the mapping again afterwards.
    const int mappingId = row->mappingId;
    int action = row->action;
    juce::String parameter = row->actionParam;
    const OwnShow ownShow;
    const SafePointer<ControllerComponent> self(this);
    if (!editAction(MappingRows::editTitle(row->source, row->eventText), action, parameter) ||
        self == nullptr || !ownShow.isOpen())
        return;
    EventMappingModel mapping(mappingId);
    mapping.setIntField("Action", action);
    mapping.setStringField("ActionParam", parameter);
    changed();
}

void ControllerComponent::deleteSelected()
{
    const auto* row = rows.rowAt(selectedRow);
    if (row == nullptr)
    {
        PromptService::showMessage(TRANS("Controller Events"), TRANS("Select an event to delete first"));
        return;
    }
    // The id is kept rather than the row, which may be replaced while the question is open.
    const int mappingId = row->mappingId;
    const OwnShow ownShow;
    const SafePointer<ControllerComponent> self(this);
    if (!PromptService::askYesNo(TRANS("Delete event"),
                                 TRANS("Do you want to delete the selected controller event?"),
                                 PromptRequest::Icon::none) ||
        self == nullptr || !ownShow.isOpen())
        return;
    TalvoDatabase::getInstance()->execQuery("DELETE FROM EventMappings WHERE EventMappingID=?", {mappingId});
    changed();
}

// Works on copies and writes action and parameter back only when the dialog is accepted and the
// parameter is not refused; on a false return the caller's values are unchanged. It uses no member
// of the page, which may be deleted while the dialog is open, and new code here has to keep to
// that.
bool ControllerComponent::editAction(const juce::String& title, int& action, juce::String& parameter,
                                     const juce::String& typedAhead)
{
    int chosen = action;
    juce::String typed = parameter;
    juce::String ahead = typedAhead;
    // A parameter the action could never run with is refused here with a console line,
    // and the dialog comes back with what was typed, to be mended or cancelled.
    for (;;)
    {
        // The exchange empties the typed-ahead text after the first round; otherwise the same keys
        // would be entered again each time the dialog comes back.
        if (!runActionDialog(title, chosen, typed, std::exchange(ahead, {})))
            return false;
        const auto refusal = RemoteActions::parameterRefusal(chosen, typed);
        if (refusal.isEmpty())
            break;
        TermMsg("Error: [Remote Control] " + refusal + " '" + typed + "' " + TRANS("was not stored."));
    }
    action = chosen;
    parameter = typed;
    return true;
}

// Shows the dialog once and returns true for OK, with the choice and text written back. Cancel
// returns false and leaves both arguments alone.
bool ControllerComponent::runActionDialog(const juce::String& title, int& action, juce::String& parameter,
                                          const juce::String& typedAhead)
{
    FormWindow dialog(title, TRANS("Action to perform when this event is received:"),
                      juce::MessageBoxIconType::NoIcon);
    juce::StringArray names;
    // A combo box holds no empty entries: a name missing from the table shows its number.
    for (int i = 0; i <= 20; ++i)
        names.add(MappingRows::actionName(i).isNotEmpty() ? MappingRows::actionName(i) : juce::String(i));
    dialog.addComboBox(TRANS("Action"), names);
    auto* box = dialog.getComboBoxComponent(TRANS("Action"));
    // Entries are added in order from 0 to 20, so an entry's index is its action number: action 3
    // selects the fourth entry. A stored action outside that range, such as 21, leaves the box
    // with nothing selected.
    if (juce::isPositiveAndBelow(action, 21))
        box->setSelectedItemIndex(action, juce::dontSendNotification);
    else
        box->setSelectedId(0, juce::dontSendNotification);
    dialog.addTextEditor(TRANS("Action Parameter"), parameter, TRANS("Action parameter"), false);
    dialog.addButton(TRANS("OK"), 1, juce::KeyPress(juce::KeyPress::returnKey));
    dialog.addButton(TRANS("Cancel"), 0, juce::KeyPress(juce::KeyPress::escapeKey));
    // Typed before the box came up: it goes where the box sends the keys it gets early.
    for (const auto c : typedAhead)
        dialog.keyPressed(juce::KeyPress((int)c, {}, c));
    // OK was added with the value 1 and Cancel with 0, so any other way out of the loop that does
    // not give 1 also counts as cancelled.
    if (ModalLoop::run(dialog) != 1)
        return false;
    action = box->getSelectedItemIndex();
    parameter = dialog.getTextEditorContents(TRANS("Action Parameter"));
    return true;
}

int ControllerComponent::getNumRows()
{
    return rows.size();
}

void ControllerComponent::paintCell(juce::Graphics& g, int line, int column, int width, int height,
                                    bool selected)
{
    const auto* row = rows.rowAt(line);
    // Columns count from 1, and a line the reloaded list no longer has draws nothing.
    if (row == nullptr || column < 1 || column > 4)
        return;
    // Must stay in the order of the columns given to the constructor: column 3 reads texts[2], the
    // action name.
    const juce::String* texts[] = {&row->sourceName, &row->eventDisplayText, &row->actionName,
                                   &row->actionParam};
    paintCellText(g, *texts[column - 1], width, height, selected);
}

void ControllerComponent::cellDoubleClicked(int, int, const juce::MouseEvent&)
{
    // Goes by the remembered selection, not the clicked cell. The check keeps a double click
    // without a valid selection from bringing up the "select first" message of editSelected.
    if (rows.rowAt(selectedRow) != nullptr)
        editSelected();
}
