/*
 * Shows the stored DMX output connections in a table and lets the user add, edit, delete and
 * reconnect them. The table draws from a list loaded from the database, never from the engine.
 * Adding and deleting follow one order: change the database, reload the list with initialise, then
 * reopen the engine's outputs. Editing runs a modal window and reloads the list once it closes. A
 * line number means something only for the list it was picked from, so actions first turn it into
 * a ThingID or a connection.
 */
#include "preferences/HardwareComponent.h"

#include "base/PromptService.h"
#include "database/TalvoDatabase.h"
#include "engine/DmxEngine.h"
#include "engine/DmxOutputRecord.h"
#include "preferences/HwEditWindow.h"
#include "ui/ColourScheme.h"
#include "ui/ModalLoop.h"

namespace
{
// Callers that change a connection do so in the database first, so the outputs start again with
// the rows already in place.
void reopenOutputs()
{
    DmxEngine::instance()->initialiseComms();
}
} // namespace

HardwareComponent::HardwareComponent()
    : PreferencesTablePage("hardware-config",
                           {{TRANS("Universes"), 100}, {TRANS("Destination"), 300}, {TRANS("Settings"), 600}})
{
    attachTable();
    addBtn = toolbar.addButton(TRANS("add new"), this, false);
    editBtn = toolbar.addButton(TRANS("edit"), this, false);
    deleteBtn = toolbar.addButton(TRANS("delete"), this, false);
    refreshBtn = toolbar.addButton(TRANS("reconnect all"), this, false);
    initialise();
}

// The selection is dropped because line numbers shift: after a deletion the same number may stand
// for another connection. The list is replaced before updateContent, which asks getNumRows for the
// new count.
void HardwareComponent::initialise()
{
    selectedRow = -1;
    list = OutputConnectionList::load();
    table.deselectAllRows();
    table.updateContent();
    table.repaint();
}

void HardwareComponent::buttonClicked(juce::Button* button)
{
    if (button == addBtn)
        addConnection();
    else if (button == deleteBtn)
        deleteSelected();
    else if (button == editBtn)
    {
        // An ID of 0 means no such line, which includes the -1 left by initialise. A line that has
        // an ID but cannot be read passes this test and gets its message from createEditor.
        if (list.thingIdAt(selectedRow) == 0)
            PromptService::showMessage(TRANS("Hardware config"), TRANS("Select a line to edit first"));
        else
            editLine(selectedRow);
    }
    else if (button == refreshBtn)
        reopenOutputs();
}

// Stores a default connection at once, without opening the editor. The reload clears the
// selection, so the new line has to be picked before it can be edited.
void HardwareComponent::addConnection()
{
    TalvoDatabase::getInstance()->execQuery(
        "INSERT INTO Things(Name,Value) VALUES(?, ?)",
        {juce::String("DmxOutput"), juce::String(DmxOutputRecord::defaultRecord)});
    initialise();
    reopenOutputs();
}

void HardwareComponent::deleteSelected()
{
    // A line remembered from an older list, or beyond it, is no selection.
    const int thingId = list.thingIdAt(selectedRow);
    if (thingId == 0)
    {
        PromptService::showMessage(TRANS("Hardware config"), TRANS("Select a line to delete first"));
        return;
    }
    if (!PromptService::askYesNo(TRANS("Delete hardware connection"),
                                 TRANS("Do you want to delete the selected hardware connection?"),
                                 PromptRequest::Icon::none))
        return;
    // The ID was taken before the question was shown, so the answer applies to the line selected
    // at that moment. Only the ID is needed, which lets unreadable lines be deleted too.
    TalvoDatabase::getInstance()->execQuery("DELETE FROM Things WHERE ThingID=? AND Name='DmxOutput'",
                                            {thingId});
    initialise();
    reopenOutputs();
}

// Returns nullptr in two cases: with a message when the line exists but cannot be read, and
// silently when there is no such line. The pointer c leads into list, so it must not be kept
// across a reload.
std::unique_ptr<HwEditWindow> HardwareComponent::createEditor(int line)
{
    const auto* c = list.connectionAt(line);
    if (c == nullptr)
    {
        if (list.thingIdAt(line) != 0)
            PromptService::showMessage(
                TRANS("Hardware config"),
                TRANS("This line holds no connection that Ombra can read. Delete it and "
                      "add a new connection."));
        return nullptr;
    }
    // The broadcast choice is not stored as a field of its own here; it is derived by comparing
    // the node address with the broadcast address.
    auto editor = std::make_unique<HwEditWindow>(c->thingId, c->deviceType, c->universeMask, c->udpPort,
                                                 c->physicalPort, c->startUniverse,
                                                 c->nodeAddressText == DmxOutputRecord::broadcastAddress,
                                                 c->nodeAddressText, c->serialText, c->midiFlag != 0);
    // The size is set before centring, since setCentrePosition works out the corner from the
    // current size.
    editor->setSize(420, 480);
    if (isShowing())
        editor->setCentrePosition(getScreenBounds().getCentre());
    editor->keepClearOfMainWindow(true);
    return editor;
}

void HardwareComponent::editLine(int line)
{
    auto editor = createEditor(line);
    if (editor == nullptr)
        return;
    editor->setVisible(true);
    // Other events run during the modal loop and may delete this page. No member may be touched
    // afterwards until the pointer has been checked.
    const SafePointer<HardwareComponent> self(this);
    ModalLoop::run(*editor);
    // The editor's closing has reopened the outputs. The page may have gone with its
    // show meanwhile.
    if (self != nullptr)
        initialise();
}

int HardwareComponent::getNumRows()
{
    return list.getNumRows();
}

// Columns count from 1 in the order given to the constructor, so a column added or moved there
// needs the same change here and in paintCell's range check.
juce::String HardwareComponent::cellText(int row, int column) const
{
    const auto* c = list.connectionAt(row);
    if (c == nullptr)
        return {};
    switch (column)
    {
    case 1:
        return c->universesText;
    case 2:
        return c->deviceText;
    case 3:
        return c->settingsText;
    default:
        return {};
    }
}

void HardwareComponent::paintCell(juce::Graphics& g, int row, int column, int width, int height,
                                  bool selected)
{
    if (list.connectionAt(row) == nullptr || column < 1 || column > 3)
        return;
    paintCellText(g, cellText(row, column), width, height, selected);
}

// The line is remembered before editing, so if it turns out to be unreadable it stays selected and
// the delete button acts on it.
void HardwareComponent::cellDoubleClicked(int row, int, const juce::MouseEvent&)
{
    selectedRow = row;
    editLine(row);
}
