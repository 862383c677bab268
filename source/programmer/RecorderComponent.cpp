/*
 * Lists what the programmer's temporary look holds, palette links first and tweaks below, and
 * turns clicks, drags and toolbar buttons into changes of that look. The table paints from a
 * snapshot of rows that syncWithDb reads, so a change goes to the database first and the snapshot
 * is read again before row numbers are used. Clicking a tweak row passes its devices, editors and
 * effect to the owning panel, while changes to the rows end in the panel's renderLook, which puts
 * the result on the layer and marks it modified. Saving as new copies the temporary look into a
 * fresh one and has the panel load that.
 */
#include "programmer/RecorderComponent.h"

#include "base/PromptService.h"
#include "base/TypedNumber.h"
#include "database/LookModel.h"
#include "database/TalvoDatabase.h"
#include "engine/DmxEngineLayer.h"
#include "programmer/AttributePanel.h"
#include "programmer/DmxScriptMenu.h"
#include "programmer/FxStrip.h"
#include "programmer/LeftTabbedArea.h"
#include "programmer/ProgrammerPanel.h"
#include "scripting/ScriptContext.h"
#include "ui/AppFonts.h"
#include "ui/ColourScheme.h"
#include "ui/HtmlHelpWindow.h"
#include "windows/DevicesWindow.h"
#include "windows/LibraryKinds.h"
#include "windows/LibraryWindow.h"

namespace
{
// These strings are the whole drag description and are compared word for word. The first marks a
// drag from the library; the other two come from getDragSourceDescription and tell which half of
// the table the row belongs to.
const char* const paletteDrag = "Palette";
const char* const tweakRowDrag = "RecorderTweak";
const char* const paletteRowDrag = "RecorderPalette";
} // namespace

RecorderComponent::RecorderComponent(ProgrammerPanel& panel)
    : ColouredBox(mainColour), panel(panel), table("recorder", this)
{
    auto& header = table.getHeader();
    const int flags = juce::TableHeaderComponent::visible | juce::TableHeaderComponent::resizable |
                      juce::TableHeaderComponent::draggable | juce::TableHeaderComponent::appearsOnColumnMenu;
    // The column ids 1 and 2 are what paintCell tests to choose between a row's selection and
    // action text.
    header.addColumn(juce::translate("Selection"), 1, 100, 50, -1, flags);
    header.addColumn(juce::translate("Action"), 2, 200, 50, -1, flags);
    header.setStretchToFitActive(true);
    // Deleting, dragging and clicking each work on one row, and a drop asks the table only for its
    // first selected row.
    table.setMultipleSelectionEnabled(false);
    addAndMakeVisible(table);

    clearBtn = toolbar.addButton(juce::translate("reset..."), this, false);
    deleteBtn = toolbar.addButton(juce::translate("delete"), this, false);
    effectBtn = toolbar.addButton(juce::translate("add effect"), this, false);
    blindBtn = toolbar.addButton(juce::translate("blind mode"), this, true);
    // The button has flipped its state by the time buttonClicked runs, so the handler passes on
    // the new state instead of inverting the old one.
    blindBtn->setClickingTogglesState(true);
    saveBtn = toolbar.addButton(juce::translate("save"), this, true);
    // Stays off until the panel reports a change to a look that already exists; new contents have
    // no look to go back into and need one of the "save as" buttons.
    saveBtn->setEnabled(false);
    newCueBtn = toolbar.addButton(juce::translate("save as cue..."), this, true);
    newPaletteBtn = toolbar.addButton(juce::translate("save as palette..."), this, true);
    helpBtn = toolbar.addButton("?", this, true);
    for (auto* red : {saveBtn, newCueBtn, newPaletteBtn})
        red->setColour(juce::TextButton::buttonColourId, juce::Colours::red.withAlpha((juce::uint8)0xBF));
    addAndMakeVisible(toolbar);

    TalvoDatabase::getInstance()->addObs(this);
}

RecorderComponent::~RecorderComponent()
{
    // The database would otherwise keep a pointer to a deleted observer. At shutdown it may be
    // gone already, and asking for it in the ordinary way could create it again.
    if (auto* db = TalvoDatabase::getInstanceWithoutCreating())
        db->deleteObs(this);
}

// Reads the rows again and keeps selectedRow while that index still exists; it is a position, not
// an id, so after a deletion it may stand for another row. Otherwise the last row takes over, but
// it is highlighted, and clicked if asked, only when it is a tweak. With one palette and two
// tweaks, -1 becomes 2 and row 2 is selected; with no rows it stays -1.
void RecorderComponent::syncWithDb(bool clickSelection)
{
    contents = RecorderRows::read(tempLookId);
    const int numRows = (int)contents.rows.size();
    table.updateContent();
    table.repaint();
    if (selectedRow == -1 || selectedRow >= numRows)
    {
        selectedRow = numRows - 1;
        if (selectedRow >= contents.numPaletteRows)
        {
            table.selectRow(selectedRow, false, true);
            if (clickSelection)
                onCellClicked(selectedRow);
        }
    }
}

void RecorderComponent::clearEditors()
{
    panel.getAttributePanel().clear();
    panel.getFxStrip().unloadParams();
}

// Makes the row the one under edit. For a tweak the order matters: devices and group first, then
// the editors built from them, then the effect, because building the editors drops the effect
// controls on show.
void RecorderComponent::onCellClicked(int row)
{
    selectedRow = row;
    if (row < 0 || row >= getNumRows())
        return;
    // A palette row's id names a link in CuesHavePalettes, not a tweak, so it must be turned away
    // before a TweakModel is built from it.
    if (isPaletteRow(row))
    {
        clearEditors();
        table.updateContent();
        table.repaint();
        return;
    }
    const TweakModel tweak(contents.rows[(size_t)row].id);
    const auto group = tweak.getGroup();
    if (auto* devices = DevicesWindow::current())
    {
        devices->selectDevicesByNumber(group.getDeviceNumbers(), true);
        // The panel finds the tweak to record into by this group together with the selected
        // devices. A library group is named by its id; for any other set of devices -1 leaves the
        // device numbers to decide.
        devices->currentGroup = group.getIsLibraryGroup() == 1 ? group.id : -1;
    }
    // Also unloads the effect parameters and returns to the first tab, so an effect loaded before
    // this call would lose its controls.
    panel.deviceSelectionChanged();
    panel.getAttributePanel().refreshEditors();

    const auto effect = tweak.getEffect();
    auto& scripts = panel.getScriptContext();
    if (effect.id <= 0)
    {
        // Without an effect, the script of the row shown before must not stay loaded for this one.
        panel.getTabs().setCurrentTabIndex(0);
        scripts.unloadScript();
        panel.getFxStrip().unloadParams();
    }
    else
    {
        scripts.loadScript(tweak.id, effect.getStringField("PythonFilename"), group.id);
        panel.loadFxPanel(tweak.id);
        // The declaration ran with the defaults: run once more with the stored values.
        panel.getFxStrip().runScript();
    }
    table.updateContent();
    table.repaint();
}

// Clicks the row of the tweak, or does nothing if it is not listed. The search starts below the
// palettes because their link ids come from another table and may equal a tweak id: link 5 and
// tweak 5 can both be on show. It looks in the last snapshot, so a new tweak needs a syncWithDb
// first.
void RecorderComponent::selectTweak(int tweakId)
{
    for (int row = contents.numPaletteRows; row < getNumRows(); ++row)
        if (contents.rows[(size_t)row].id == tweakId)
        {
            table.selectRow(row, false, true);
            onCellClicked(row);
            return;
        }
}

void RecorderComponent::deselectAll()
{
    table.deselectAllRows();
}

// False means that nothing was saved, whether by backing out of the form or by a failure; the
// panel then keeps the edits and the window.
bool RecorderComponent::saveAsCue()
{
    return saveAsNew(false);
}

bool RecorderComponent::saveAsPalette()
{
    // A palette may not contain palettes; dropPalettes keeps the same rule from the other side.
    if (!LookModel(tempLookId).getPalettes().empty())
    {
        PromptService::showMessage(
            juce::translate("Error"),
            juce::translate("This cue contains palettes - it cannot be saved as a palette."));
        return false;
    }
    return saveAsNew(true);
}

bool RecorderComponent::saveAsNew(bool isPalette)
{
    // Left untranslated because it builds the keys under which the form's answers are fetched
    // below; the translated texts are only for display.
    const juce::String kind = isPalette ? "Palette" : "Cue";
    PromptRequest form;
    form.title = isPalette ? juce::translate("Save programmer as a new palette...")
                           : juce::translate("Save programmer as a new cue...");
    form.text =
        isPalette ? juce::translate("Enter new palette details:") : juce::translate("Enter new cue details:");
    form.fields = {{kind + " name", juce::translate("Name"), {}},
                   {kind + " number", juce::translate("Number (optional)"), {}},
                   {kind + " folder", juce::translate("Library folder (optional)"), {}}};
    if (!PromptService::runForm(form))
        return false;
    // The value that saving by name alone passes as well, where no number is given.
    int number = -1;
    if (!TypedNumber::readOptionalWhole(kind + " number", form.fieldText(kind + " number"),
                                        juce::translate("nothing"), number))
        return false; // as Cancel: nothing is saved
    return saveAsNewLook(form.fieldText(kind + " name"), form.fieldText(kind + " folder"), isPalette, number);
}

// Stores the temporary look as a new cue or palette and goes on editing that one. Returns false,
// after a message, when any step failed.
bool RecorderComponent::saveAsNewLook(const juce::String& name, const juce::String& folder, bool isPalette,
                                      int number)
{
    auto* database = TalvoDatabase::getInstance();
    LookModel look;
    // The new row and its contents land together: a failed copy leaves no empty look,
    // and the editing copy that holds the edits stays loaded.
    database->startTransaction();
    // The contents are pasted only into a row that was created. endTransaction stands on the left
    // of its test so that it runs after a failure too; the other way round, a failed step would
    // leave the transaction open.
    bool saved = look.createLook(name, folder, isPalette, number);
    saved = saved && look.pasteLook(LookModel(tempLookId));
    saved = database->endTransaction() && saved;
    if (!saved)
    {
        ProgrammerPanel::showSaveFailed(isPalette);
        return false;
    }
    // Comes only after a successful save, because it deletes the temporary look that holds the
    // edits and makes a new one from the saved look.
    panel.loadLook(look.id);
    return true;
}

// Empties only the temporary look: the look it was copied from keeps its rows until the user
// saves. The sync can come first here, as no row is left for it to click.
void RecorderComponent::deleteAllRows()
{
    LookModel copy(tempLookId);
    copy.deleteAllTweaks();
    copy.deleteAllPalettes();
    syncWithDb(true);
    if (auto* devices = DevicesWindow::current())
        devices->clearSelectedDevices(true);
    clearEditors();
    panel.getLayer()->setActiveChannelsToDefaultValues();
    panel.renderLook();
}

void RecorderComponent::deleteSelectedRow()
{
    if (selectedRow == -1 || selectedRow >= getNumRows())
    {
        PromptService::showMessage(juce::translate("Info"), juce::translate("Select a row first"),
                                   PromptRequest::Icon::info);
        return;
    }
    // For a palette row this removes the link alone, and the palette itself stays in the show.
    const int id = contents.rows[(size_t)selectedRow].id;
    if (isPaletteRow(selectedRow))
        TalvoDatabase::getInstance()->execQuery("DELETE FROM CuesHavePalettes WHERE UniqueID=?", {id});
    else
        TweakModel(id).deleteTweak();
    if (auto* devices = DevicesWindow::current())
        devices->clearSelectedDevices(true);
    clearEditors();
    panel.getLayer()->setActiveChannelsToDefaultValues();
    panel.renderLook();
    // Comes last because it may click the row that takes over, and clearing the devices and
    // editors afterwards would undo that. Deleting row 3 of rows 0 to 3 moves to row 2; deleting
    // row 1 leaves the index at 1, and nothing is clicked.
    syncWithDb(true);
}

// Creates an effect tweak for the selected devices and shows its controls. The selection is
// required up front because the new tweak takes its devices from it.
void RecorderComponent::addEffect(const juce::String& scriptPath)
{
    auto* devices = DevicesWindow::current();
    if (devices == nullptr || devices->getSelectedDeviceNumbers().empty())
    {
        PromptService::showMessage(
            juce::translate("Error"),
            juce::translate("You must select something in the Device Browser before creating an effect"));
        return;
    }
    const auto tweak = panel.createNewFxTweak(scriptPath);
    if (tweak.id <= 0)
        return;
    const int groupId = tweak.groupId;
    // With no row selected, syncWithDb falls back to the last row and clicks it if it is a tweak,
    // which is how the new row becomes the selected one.
    selectedRow = -1;
    syncWithDb(true);
    auto& scripts = panel.getScriptContext();
    // Loaded after the sync, since the click in there loads or unloads a script for the row it
    // lands on.
    scripts.loadScript(tweak.id, scriptPath, groupId);
    if (selectedRow >= 0 && selectedRow < getNumRows())
        panel.loadFxPanel(contents.rows[(size_t)selectedRow].id);
    scripts.runScript(tweak.id, {}, groupId, {});
}

// Gives the group that dropped palettes are tied to: the current library group, or a new group
// made from the selected devices. 0 means no group, when there is no devices window or nothing is
// selected.
int RecorderComponent::groupForPalettes()
{
    auto* devices = DevicesWindow::current();
    if (devices == nullptr)
        return 0;
    if (devices->currentGroup != -1)
        return devices->currentGroup;
    const auto selection = devices->getSelectedDeviceNumbers();
    if (selection.empty())
        return 0;
    GroupModel group;
    group.createGroup(false, "Palette filter", "", selection, -1);
    return group.id;
}

void RecorderComponent::dropPalettes(const std::vector<std::pair<int, int>>& entries)
{
    if (LookModel(tempLookId).getIntField("IsPalette") == 1)
    {
        PromptService::showMessage(juce::translate("Error"),
                                   juce::translate("You cannot add palettes to a palette!"));
        return;
    }
    // Only palettes go in: a cue, cuelist or group dragged along is no palette.
    std::vector<int> palettes;
    for (auto [kind, id] : entries)
        if (kind == libPalette && id > 0 && LookModel(id).getIntField("IsPalette") == 1)
            palettes.push_back(id);
    if (palettes.empty())
        return;
    // Asked for only once there is a palette to add, because it may insert a group row that a
    // refused drop would leave behind. All palettes of one drop share it.
    const int group = groupForPalettes();
    LookModel copy(tempLookId);
    for (int id : palettes)
        copy.addPaletteToLook(id, group, -1);
    syncWithDb(false);
    panel.renderLook();
}

// Moves a row within its own half of the table. insertAt counts the gaps between rows, from 0
// above the first to the number of rows below the last. With two palettes and three tweaks,
// dragging row 4 to gap 0 is clamped to gap 2, which is position 0 among the tweaks.
void RecorderComponent::dropRow(int draggedRow, int insertAt)
{
    if (draggedRow < 0 || draggedRow >= getNumRows() || insertAt < 0)
        return;
    auto* db = TalvoDatabase::getInstance();
    const bool palette = isPaletteRow(draggedRow);
    // Tweaks stay below the palettes and palettes above the tweaks.
    insertAt = palette ? juce::jmin(insertAt, contents.numPaletteRows)
                       : juce::jmax(insertAt, contents.numPaletteRows);
    std::vector<int> ids;
    int from = -1;
    int before = 0;
    if (palette)
    {
        const CuesHavePalettesModel link(contents.rows[(size_t)draggedRow].id);
        // The order is taken from the database and the dragged row found by its id. If it has gone
        // meanwhile, from stays -1 and nothing is moved.
        for (const auto& p : LookModel(link.getIntField("CueLookID")).getPalettes())
        {
            if (p.id == link.id)
                from = (int)ids.size();
            ids.push_back(p.id);
        }
        before = insertAt;
    }
    else
    {
        const TweakModel tweak(contents.rows[(size_t)draggedRow].id);
        for (const auto& t : LookModel(tweak.getIntField("LookID")).getTweaks())
        {
            if (t.id == tweak.id)
                from = (int)ids.size();
            ids.push_back(t.id);
        }
        before = insertAt - contents.numPaletteRows;
    }
    if (from < 0 || before < 0 || before > (int)ids.size())
        return;
    const auto order = RecorderRows::moveEntry(ids, from, before);
    // Every entry is numbered again from 0, so the stored order has no gaps or duplicates.
    // Palettes and tweaks are numbered separately, each in their own table.
    for (size_t i = 0; i < order.size(); ++i)
        db->execQuery(palette ? "UPDATE CuesHavePalettes SET SortOrder=? WHERE UniqueID=?"
                              : "UPDATE Tweaks SET SortOrder=? WHERE TweakID=?",
                      {(int)i, order[i]});
    const int moved = draggedRow <= insertAt ? insertAt - 1 : insertAt;
    table.selectRow(moved, false, true);
    selectedRow = moved;
    syncWithDb(false);
    panel.renderLook();
}

void RecorderComponent::setSaveEnabled(bool enabled)
{
    saveBtn->setEnabled(enabled);
}

void RecorderComponent::resized()
{
    // Before its first layout the toolbar has no height, and 30 pixels are taken; later its own
    // height is kept.
    const int h = toolbar.getHeight() > 0 ? toolbar.getHeight() : 30;
    toolbar.setBounds(0, 0, getWidth(), h);
    table.setBounds(0, h, getWidth(), getHeight() - h);
}

void RecorderComponent::lookAndFeelChanged()
{
    colour = mainColour;
    repaint();
}

void RecorderComponent::paintRowBackground(juce::Graphics& g, int row, int, int, bool selected)
{
    g.fillAll(isPaletteRow(row) ? complementColour : darkerColour);
    // Translucent, so that the colour telling palettes from tweaks still shows through the
    // selection.
    if (selected)
        g.fillAll(textColour.withAlpha((juce::uint8)0x99));
}

void RecorderComponent::paintCell(juce::Graphics& g, int row, int column, int width, int height,
                                  bool selected)
{
    // The table may ask for a row that the snapshot does not hold, and the index below has no
    // check of its own.
    if (row < 0 || row >= getNumRows() || (column != 1 && column != 2) || width > 10000 || height > 10000)
        return;
    const auto& r = contents.rows[(size_t)row];
    g.setColour(selected ? textInvColour : textColour);
    g.setFont(AppFonts::arial(defFontSz, true));
    g.drawText(column == 1 ? r.selection : r.action, 2, 0, width - 4, height,
               juce::Justification::centredLeft, true);
    g.setColour(darkestColour);
    g.drawRect(juce::Rectangle<float>(0.0f, 0.0f, (float)width, (float)height), 0.5f);
    g.setColour(textColour);
    // The drop mark is the upper edge of the row after the gap. The gap below the last row has no
    // such row, so the last one draws its lower edge: with five rows, gap 5 is drawn by row 4.
    if (row == insertRow)
        g.drawLine(0.0f, 0.0f, (float)width, 0.0f, 6.0f);
    else if (row == getNumRows() - 1 && insertRow > row)
        g.drawLine(0.0f, (float)height, (float)width, (float)height, 6.0f);
}

void RecorderComponent::cellClicked(int row, int, const juce::MouseEvent&)
{
    onCellClicked(row);
}

juce::var RecorderComponent::getDragSourceDescription(const juce::SparseSet<int>& rows)
{
    const int first = rows.isEmpty() ? 0 : rows[0];
    return isPaletteRow(first) ? paletteRowDrag : tweakRowDrag;
}

bool RecorderComponent::isInterestedInDragSource(const SourceDetails& details)
{
    const auto text = details.description.toString();
    return text == paletteDrag || text == tweakRowDrag || text == paletteRowDrag;
}

void RecorderComponent::itemDragMove(const SourceDetails& details)
{
    const auto text = details.description.toString();
    // Palettes from the library are added without a chosen position, so they get no drop mark.
    if (text != tweakRowDrag && text != paletteRowDrag)
        return;
    const auto p = table.getLocalPoint(this, details.localPosition);
    int index = -1;
    if (p.x >= 0 && p.x < table.getWidth())
    {
        const int rowHeight = table.getRowHeight();
        // Turns the pointer's height into a distance from the top of the whole list, counting the
        // part scrolled out of view.
        const int listY = p.y - table.getHeader().getHeight() + table.getViewport()->getViewPositionY();
        // Half a row is added so that the nearest gap wins. With rows 20 high, a listY of 45 gives
        // 55 / 20 = 2, the gap above row 2, and 51 gives 3. Above and below the list, the first
        // and last gaps are taken.
        index = juce::jlimit(0, getNumRows(), (listY + rowHeight / 2) / rowHeight);
        // Keeps the mark inside the dragged row's own half, so it shows the place dropRow will
        // use.
        if (text == tweakRowDrag)
            index = juce::jmax(index, contents.numPaletteRows);
        else
            index = juce::jmin(index, contents.numPaletteRows);
    }
    insertRow = index;
    table.repaint();
}

void RecorderComponent::itemDragExit(const SourceDetails&)
{
    insertRow = -1;
}

void RecorderComponent::itemDropped(const SourceDetails& details)
{
    const auto text = details.description.toString();
    if (text == paletteDrag)
    {
        // The drag says only that it is a palette; which entries are meant is read from the
        // selection in the open library window.
        std::vector<std::pair<int, int>> entries;
        if (auto* library = LibraryWindow::getOpenWindow())
            for (const auto& entry : library->getPanel().getTree().getSelection())
                entries.emplace_back(entry.kind, entry.id);
        // When a palette is being edited the call is made even with no entries, so that the user
        // still gets the message refusing it.
        if (LookModel(tempLookId).getIntField("IsPalette") == 1 || !entries.empty())
            dropPalettes(entries);
    }
    else if ((text == tweakRowDrag || text == paletteRowDrag) && insertRow >= 0)
        dropRow(table.getSelectedRow(0), insertRow);
    insertRow = -1;
}

void RecorderComponent::buttonClicked(juce::Button* button)
{
    // The button is itself the user's answer, so the panel saves without asking.
    if (button == saveBtn)
        panel.saveChanges(true);
    else if (button == newCueBtn)
        saveAsCue();
    else if (button == newPaletteBtn)
        saveAsPalette();
    else if (button == clearBtn)
    {
        PromptRequest box;
        box.title = juce::translate("Reset the programmer window?");
        box.text = juce::translate(
            "This will close the current cue/palette, and prepare the window for creating a new cue/palette");
        box.buttons = {juce::translate("Reset"), juce::translate("Cancel")};
        if (PromptService::show(box) == 0)
            panel.reset();
    }
    else if (button == deleteBtn)
    {
        juce::PopupMenu menu;
        menu.addItem(1, juce::translate("Selected row..."));
        menu.addItem(2, juce::translate("All rows..."));
        // Dismissing the menu gives 0, which matches neither choice.
        const int choice = menu.showMenu(
            juce::PopupMenu::Options().withTargetComponent(deleteBtn).withStandardItemHeight(20));
        if (choice == 1)
            deleteSelectedRow();
        else if (choice == 2)
        {
            PromptRequest box;
            box.title = juce::translate("Clear programmer");
            box.text = juce::translate("Do you want to clear all data in the recorder?");
            box.buttons = {juce::translate("Yes"), juce::translate("No")};
            if (PromptService::show(box) == 0)
                deleteAllRows();
        }
    }
    else if (button == blindBtn)
        panel.setBlind(blindBtn->getToggleState());
    else if (button == effectBtn)
    {
        juce::PopupMenu menu;
        std::map<int, juce::String> paths;
        std::vector<juce::PopupMenu*> submenus;
        // Ids start at 1 because 0 is what a dismissed menu returns.
        int nextId = 1;
        DmxScriptMenu::build(&menu, PythonEngine::getInstance()->macrosFolder, paths, submenus, nextId);
        const int choice = menu.showMenu(
            juce::PopupMenu::Options().withTargetComponent(effectBtn).withStandardItemHeight(20));
        // The submenus are handed over as plain pointers and are deleted here, once the menu has
        // closed.
        for (auto* submenu : submenus)
            delete submenu;
        // The id is looked up before it is used, since indexing the map with an unknown one would
        // insert an empty path.
        if (choice > 0 && paths.count(choice) != 0)
            addEffect(paths[choice]);
    }
    else if (button == helpBtn)
        HtmlHelpWindow::show(this, "ProgHelp.html", 600, 350, juce::translate("Help"));
}
