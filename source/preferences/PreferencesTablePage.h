#pragma once

#include "ui/ColouredBox.h"
#include "ui/NewTalvoToolbar.h"
#include "ui/TalvoTableListBox.h"

#include <vector>

// A page of the Preferences window that is a toolbar over a table (the DMX Outputs
// and Remote Control pages): fixed columns that are not sortable, a wheel that does
// not scroll, one line selected at a time, and cells painted alike. Each page adds
// its buttons, rows and cell texts.
class PreferencesTablePage : public ColouredBox,
                             public juce::TableListBoxModel,
                             public TalvoTableListBoxListener,
                             public juce::Button::Listener
{
public:
    struct Column
    {
        juce::String name; // translated by the page
        int width;
    };

    ~PreferencesTablePage() override;

    void lookAndFeelChanged() override;
    void resized() override;
    void paintRowBackground(juce::Graphics& g, int row, int width, int height, bool selected) override;
    void cellClicked(int row, int column, const juce::MouseEvent& event) override;
    void boxScrolled(float) override {}

    int getSelectedRow() const { return selectedRow; }
    TalvoTableListBox& getTable() { return table; }

protected:
    // The page becomes the table's model once it is whole: call attachTable() from
    // the page's constructor.
    PreferencesTablePage(const juce::String& tableName, const std::vector<Column>& columns);
    void attachTable() { table.setModel(this); }

    // Paints nothing for sizes outside 0..10000.
    static void paintCellText(juce::Graphics& g, const juce::String& text, int width, int height,
                              bool selected);

    int selectedRow = -1;
    TalvoTableListBox table;
    NewTalvoToolbar toolbar;
};
