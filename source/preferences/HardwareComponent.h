#pragma once

#include "preferences/OutputConnectionList.h"
#include "preferences/PreferencesTablePage.h"

#include <memory>

class HwEditWindow;

// The "DMX Outputs" page: the show's output connections with "add new", "edit",
// "delete" and "reconnect all". Adding, deleting, closing the editor and
// "reconnect all" make the engine reopen its outputs.
class HardwareComponent : public PreferencesTablePage
{
public:
    HardwareComponent();

    // Reloads the list from the show; no line is selected afterwards.
    void initialise();

    void buttonClicked(juce::Button* button) override;

    int getNumRows() override;
    void paintCell(juce::Graphics& g, int row, int column, int width, int height, bool selected) override;
    void cellDoubleClicked(int row, int column, const juce::MouseEvent& event) override;

    // The editor on a line, not yet shown; null (after telling the user) when the
    // line holds no connection that can be edited.
    std::unique_ptr<HwEditWindow> createEditor(int line);
    // Edits a line in the modal editor, then reloads the list.
    void editLine(int line);

    const OutputConnectionList& getList() const { return list; }

    TalvoButton* addBtn = nullptr;
    TalvoButton* editBtn = nullptr;
    TalvoButton* deleteBtn = nullptr;
    TalvoButton* refreshBtn = nullptr;

private:
    void addConnection();
    void deleteSelected();
    juce::String cellText(int row, int column) const;

    OutputConnectionList list;
};
