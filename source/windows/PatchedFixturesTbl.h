#pragma once

#include "ui/TalvoTableListBox.h"
#include "windows/HeaderCanvas.h"
#include "windows/PatchedFixturesWatch.h"

#include <array>
#include <memory>
#include <vector>

// The "Patched Devices" table: every patched fixture by device number. A further
// click on a cell of the row clicked last edits that column for every selected row:
// custom name, address, pan or tilt inversion. The delete button removes the
// selected rows.
class PatchedFixturesTbl : public HeaderCanvas, public juce::TableListBoxModel, public juce::Button::Listener
{
public:
    enum Column
    {
        deviceNumberColumn = 1,
        fixtureColumn,
        customNameColumn,
        addressColumn,
        panColumn,
        tiltColumn
    };

    PatchedFixturesTbl();
    ~PatchedFixturesTbl() override;

    void syncWithDb();

    int getNumRows() override { return numRows; }
    void paintRowBackground(juce::Graphics& g, int row, int width, int height, bool selected) override;
    void paintCell(juce::Graphics& g, int row, int columnId, int width, int height, bool selected) override;
    void cellClicked(int row, int columnId, const juce::MouseEvent& event) override;
    void buttonClicked(juce::Button* button) override;

    // What a click on a row's cell does, the list box having selected the row.
    void clickCell(int row, int columnId);
    // The edit of a column for the selected rows.
    void editColumn(int row, int columnId);

    juce::String getCellText(int row, int columnId) const;
    int getRowId(int row) const { return row >= 0 && row < numRows ? rowIds[(size_t)row] : -1; }
    TalvoTableListBox& getTableBox() { return *tableBox; }
    juce::Button& getDeleteButton() { return *deleteButton; }
    juce::Button& getHelpButton() { return *helpButton; }

private:
    std::vector<int> selectedRows() const;

    TalvoTableListBox* tableBox;
    juce::Button* deleteButton;
    juce::Button* helpButton;
    std::array<juce::StringArray, 6> columnTexts;
    std::vector<int> rowIds, rowModes, rowUniverses, rowChannels;
    int numRows = 0;
    int lastClickedId = -1;
    std::unique_ptr<PatchedFixturesWatch> watch;
};
