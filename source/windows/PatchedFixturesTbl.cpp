/*
 * Lists the patched fixtures by device number and lets the user edit or delete the selected ones.
 * syncWithDb loads display texts and raw values into parallel lists, and painting, clicking and
 * editing look them up by row number. Edits do not change those lists: they go to PatchEdits by
 * fixture id, and the watch's callback loads the table again. A first click on a fixture selects
 * it and a further click opens the prompt for the clicked column, whose answer applies to the
 * whole selection.
 */
#include "windows/PatchedFixturesTbl.h"

#include "base/PromptService.h"
#include "database/TalvoDatabase.h"
#include "fixtures/FdModels.h"
#include "ui/AppFonts.h"
#include "ui/ColourScheme.h"
#include "ui/HtmlHelpWindow.h"
#include "windows/PatchAddressMove.h"
#include "windows/PatchEdits.h"

#include <map>

PatchedFixturesTbl::PatchedFixturesTbl() : HeaderCanvas(TRANS("Patched Devices"))
{
    auto* toolbar = new NewTalvoToolbar();
    deleteButton = toolbar->addButton(TRANS("delete"), this, false);
    helpButton = toolbar->addButton("?", this, true);
    setToolbar(toolbar, false);

    tableBox = new TalvoTableListBox("patchedfixtures", this);
    tableBox->setMultipleSelectionEnabled(true);
    auto& header = tableBox->getHeader();
    header.setStretchToFitActive(true);
    struct Spec
    {
        const char* name;
        int width, maximum;
    };
    const Spec columns[] = {{"Device Number", 100, 400}, {"Fixture", 200, 400},    {"Custom Name", 300, 600},
                            {"Patched at", 200, 400},    {"Pan Invert", 100, 400}, {"Tilt Invert", 100, 400}};
    // Column ids start at 1 because JUCE does not allow 0, so the texts of column id c are in
    // columnTexts[c - 1]. Sorting by header is switched off, as a row number must keep matching
    // the order in which syncWithDb filled the lists.
    for (int i = 0; i < 6; ++i)
        header.addColumn(TRANS(columns[i].name), i + 1, columns[i].width, 50, columns[i].maximum,
                         juce::TableHeaderComponent::defaultFlags & ~juce::TableHeaderComponent::sortable);
    setContent(tableBox);

    // Set up after the list box exists, because syncWithDb updates it.
    watch = std::make_unique<PatchedFixturesWatch>([this] { syncWithDb(); });
    syncWithDb();
}

PatchedFixturesTbl::~PatchedFixturesTbl()
{
    // Stops the callback first, so that syncWithDb cannot run once the list box has gone.
    watch.reset();
    setContent(nullptr); // the list box goes while its model is whole
}

void PatchedFixturesTbl::syncWithDb()
{
    // Index r in each of these lists means the same table row, so they are emptied and refilled
    // together; leaving one out would attach edits to the wrong fixture.
    for (auto& column : columnTexts)
        column.clear();
    rowIds.clear();
    rowModes.clear();
    rowUniverses.clear();
    rowChannels.clear();
    // Keeps each mode's full name after its first use: 40 fixtures of 2 modes build 2 models, not
    // 40.
    std::map<int, juce::String> modeNames;
    const auto rows = PatchEdits::readRows("DeviceNumber");
    numRows = (int)rows.size();
    for (const auto& row : rows)
    {
        auto name = modeNames.find(row.modeId);
        if (name == modeNames.end())
            name = modeNames.emplace(row.modeId, FdFixtureModeModel(row.modeId).getFullName()).first;
        columnTexts[0].add(juce::String(row.deviceNumber));
        columnTexts[1].add(name->second);
        columnTexts[2].add(row.customName);
        // Universe and channel are stored from 0 and shown from 1, so universe 0, channel 11 reads
        // "1:12". A universe of -1 marks a fixture without an address.
        columnTexts[3].add(row.universe == -1
                               ? TRANS("Not Patched")
                               : juce::String(row.universe + 1) + ":" + juce::String(row.channel + 1));
        columnTexts[4].add(row.panMode != 0 ? TRANS("Inverted") : TRANS("Normal"));
        columnTexts[5].add(row.tiltMode != 0 ? TRANS("Inverted") : TRANS("Normal"));
        rowIds.push_back(row.id);
        rowModes.push_back(row.modeId);
        rowUniverses.push_back(row.universe);
        rowChannels.push_back(row.channel);
    }
    // Comes after the lists are complete, since the list box asks its model for the new row count
    // here.
    tableBox->updateContent();
    tableBox->repaint();
}

juce::String PatchedFixturesTbl::getCellText(int row, int columnId) const
{
    // The column is checked before it is used as an index, and a row past the end gives an empty
    // text.
    if (row < 0 || columnId < 1 || columnId > 6 || row >= columnTexts[(size_t)columnId - 1].size())
        return {};
    return columnTexts[(size_t)columnId - 1][row];
}

void PatchedFixturesTbl::paintRowBackground(juce::Graphics& g, int, int, int, bool selected)
{
    // The fill uses the normal text colour, which is why paintCell switches to textInvColour for
    // selected rows.
    if (selected)
        g.fillAll(textColour);
}

void PatchedFixturesTbl::paintCell(juce::Graphics& g, int row, int columnId, int width, int height,
                                   bool selected)
{
    // JUCE can ask for rows beyond the last one, so the row is checked against the list before
    // painting.
    if (row < 0 || columnId < 1 || columnId > 6 || width > 10000 || height > 10000 ||
        row >= columnTexts[(size_t)columnId - 1].size())
        return;
    g.setColour(selected ? textInvColour : textColour);
    g.setFont(AppFonts::arial(defFontSz));
    g.drawText(getCellText(row, columnId), 2, 0, width - 4, height, juce::Justification::centredLeft, true);
    g.setColour(darkerColour);
    g.drawRect(0, 0, width, height, 1);
}

void PatchedFixturesTbl::cellClicked(int row, int columnId, const juce::MouseEvent&)
{
    clickCell(row, columnId);
}

void PatchedFixturesTbl::clickCell(int row, int columnId)
{
    const int id = getRowId(row);
    if (id == -1)
        return;
    // Compares fixture ids, not row numbers, so a reload that moves the fixture to another row
    // does not lose the first click. The id stays set after an edit, so the next click on the same
    // fixture opens a prompt at once, whichever column it hits.
    if (id != lastClickedId)
    {
        lastClickedId = id; // the first click only selects
        return;
    }
    editColumn(row, columnId);
}

std::vector<int> PatchedFixturesTbl::selectedRows() const
{
    std::vector<int> rows;
    const auto selection = tableBox->getSelectedRows();
    // Rows outside the current table are dropped, so callers can use the result as indexes into
    // rowIds and the other lists.
    for (int i = 0; i < selection.size(); ++i)
        if (selection[i] >= 0 && selection[i] < numRows)
            rows.push_back(selection[i]);
    return rows;
}

void PatchedFixturesTbl::editColumn(int row, int columnId)
{
    // The edits cover the selected rows, while the clicked row just supplies the name shown in the
    // form. The ids are collected before a prompt opens, since row numbers can change when the
    // table reloads.
    const auto rows = selectedRows();
    std::vector<int> ids;
    for (int r : rows)
        ids.push_back(rowIds[(size_t)r]);
    if (columnId == customNameColumn)
    {
        PromptRequest form;
        form.text = TRANS("Enter a custom name:");
        form.buttons = {TRANS("OK"), TRANS("Cancel")};
        form.fields.push_back({"Custom name:", {}, getCellText(row, customNameColumn)});
        if (PromptService::showForm(form) == 0)
            PatchEdits::rename(ids, form.fields.front().text);
    }
    else if (columnId == addressColumn)
    {
        // The form starts from the first selected row's address. With an empty table, row 0 does
        // not exist and the check below returns before the lists are indexed.
        const int first = rows.empty() ? 0 : rows.front();
        if (first >= numRows)
            return;
        PromptRequest form;
        form.text = TRANS("Enter the universe & channel:");
        form.buttons = {TRANS("OK"), TRANS("Cancel")};
        // Stored values count from 0, so universe 2, channel 99 is offered as 3 and 100.
        form.fields.push_back(
            {"Universe", TRANS("Universe (1-8)"), juce::String(rowUniverses[(size_t)first] + 1)});
        form.fields.push_back(
            {"Channel", TRANS("Channel (1-512)"), juce::String(rowChannels[(size_t)first] + 1)});
        if (PromptService::showForm(form) != 0 || rows.empty())
            return;
        // Each row goes in with its channel count, because whether it fits at a new address
        // depends on its length.
        std::vector<PatchAddressMove::Row> moving;
        for (int r : rows)
            moving.push_back({rowUniverses[(size_t)r], rowChannels[(size_t)r],
                              PatchEdits::modeChannelCount(rowModes[(size_t)r])});
        const auto universe = PatchAddressMove::readUniverse(form.fields[0].text,
                                                             juce::String(rowUniverses[(size_t)first] + 1));
        const auto channel =
            PatchAddressMove::readChannel(form.fields[1].text, juce::String(rowChannels[(size_t)first] + 1));
        // All or nothing: an unreadable field or a failed move leaves this empty, and the message
        // appears before anything is written.
        const auto moved =
            universe && channel ? PatchAddressMove::move(moving, *universe, *channel) : std::nullopt;
        if (!moved)
        {
            PromptService::showMessage(
                TRANS("Error"), TRANS("Universes run from 1 to 8 and channels from 1 to 512, and every "
                                      "selected fixture must fit into its universe - nothing was moved."));
            return;
        }
        // The ids and the rows to move were both collected in the order of the selected rows, so
        // the two lists given to moveTo must keep that order.
        std::vector<PatchEdits::Address> addresses;
        for (const auto& a : *moved)
            addresses.push_back({a.universe, a.channel});
        PatchEdits::moveTo(ids, addresses);
    }
    else if (columnId == panColumn || columnId == tiltColumn)
    {
        // "No" is an answer here, not a cancel: it writes 0 and sets the selected fixtures back to
        // normal, even those that were inverted.
        const bool pan = columnId == panColumn;
        const bool invert = PromptService::askYesNo({},
                                                    pan ? TRANS("Invert the pan data for this fixture?")
                                                        : TRANS("Invert the tilt data for this fixture?"),
                                                    PromptRequest::Icon::question);
        PatchEdits::setInversion(ids, pan ? "PanMode" : "TiltMode", invert ? 1 : 0);
    }
}

void PatchedFixturesTbl::buttonClicked(juce::Button* button)
{
    if (button == helpButton)
    {
        HtmlHelpWindow::show(this, "PatchHelp.html");
        return;
    }
    if (button != deleteButton)
        return;
    // The ids are fixed before the question is asked, so a reload while it is open cannot change
    // which fixtures are deleted.
    std::vector<int> ids;
    for (int r : selectedRows())
        ids.push_back(rowIds[(size_t)r]);
    if (ids.empty())
    {
        PromptService::showMessage(TRANS("Info"), TRANS("Select a fixture first!"));
        return;
    }
    if (!PromptService::askYesNo(TRANS("Delete patched fixtures"),
                                 TRANS("Do you want to delete the selected fixtures?"),
                                 PromptRequest::Icon::none))
        return;
    // The rows disappear from the table when the watch next calls syncWithDb.
    PatchEdits::deleteFixtures(ids);
}
