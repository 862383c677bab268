#pragma once

#include "preferences/OutputConnectionList.h"
#include "ui/ColouredBox.h"
#include "ui/NewTalvoToolbar.h"
#include "ui/TalvoTableListBox.h"

#include <memory>

class HwEditWindow;

// The "DMX Outputs" page: the show's output connections with "add new", "edit",
// "delete" and "reconnect all". Adding, deleting, closing the editor and
// "reconnect all" make the engine reopen its outputs.
class HardwareComponent : public ColouredBox,
                          public juce::TableListBoxModel,
                          public TalvoTableListBoxListener,
                          public juce::Button::Listener
{
public:
    HardwareComponent();
    ~HardwareComponent() override;

    // Reloads the list from the show; no line is selected afterwards.
    void initialise();

    void lookAndFeelChanged() override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;

    int getNumRows() override;
    void paintRowBackground(juce::Graphics& g, int row, int width, int height, bool selected) override;
    void paintCell(juce::Graphics& g, int row, int column, int width, int height, bool selected) override;
    void cellClicked(int row, int column, const juce::MouseEvent& event) override;
    void cellDoubleClicked(int row, int column, const juce::MouseEvent& event) override;
    void boxScrolled(float) override {}

    // The editor on a line, not yet shown; null (after telling the user) when the
    // line holds no connection that can be edited.
    std::unique_ptr<HwEditWindow> createEditor(int line);
    // Edits a line in the modal editor, then reloads the list.
    void editLine(int line);

    const OutputConnectionList& getList() const { return list; }
    int getSelectedRow() const { return selectedRow; }
    TalvoTableListBox& getTable() { return table; }

    TalvoButton* addBtn = nullptr;
    TalvoButton* editBtn = nullptr;
    TalvoButton* deleteBtn = nullptr;
    TalvoButton* refreshBtn = nullptr;

private:
    void addConnection();
    void deleteSelected();
    juce::String cellText(int row, int column) const;

    int selectedRow = -1;
    OutputConnectionList list;
    TalvoTableListBox table{"hardware-config", this};
    NewTalvoToolbar toolbar;
};
