#pragma once

#include "database/DbObservable.h"
#include "programmer/RecorderRows.h"
#include "ui/ColouredBox.h"
#include "ui/NewTalvoToolbar.h"
#include "ui/TalvoTableListBox.h"

#include <map>
#include <vector>

class ProgrammerPanel;

// The programmer's right side: a toolbar over the table of what the edited copy
// holds, its palette references first, then its tweaks. Clicking a tweak row makes
// its devices the selection and loads its editors or its effect.
class RecorderComponent : public ColouredBox,
                          public juce::TableListBoxModel,
                          public juce::Button::Listener,
                          public DbObserver,
                          public juce::DragAndDropTarget,
                          public juce::DragAndDropContainer
{
public:
    explicit RecorderComponent(ProgrammerPanel& panel);
    ~RecorderComponent() override;

    // Rebuilds the rows from the copy; with clickSelection the re-selected last
    // tweak row is also made current.
    void syncWithDb(bool clickSelection);
    void onCellClicked(int row);
    // Highlights the row showing that tweak and makes it current; nothing when no
    // row shows it.
    void selectTweak(int tweakId);
    void deselectAll();

    // The name dialogs; false when cancelled (nothing saved).
    bool saveAsCue();
    bool saveAsPalette();
    // Stores the contents as a new look and goes on editing that. False, after a
    // message, when nothing was stored: the edits stay where they were.
    bool saveAsNewLook(const juce::String& name, const juce::String& folder, bool isPalette, int number);

    // The toolbar's actions past their menus and questions.
    void deleteAllRows();
    void deleteSelectedRow();
    // An effect of that script (a path below the scripts folder) for the selection.
    void addEffect(const juce::String& scriptPath);
    // Adds the palettes among the library entries (LibraryEntry kind, id) to the copy.
    void dropPalettes(const std::vector<std::pair<int, int>>& entries);
    // Drops the dragged row (a tweak or a palette row) at the insertion row.
    void dropRow(int draggedRow, int insertAt);

    void setSaveEnabled(bool enabled);

    int selectedRow = -1;
    int tempLookId = -1;
    int insertRow = -1;

    int getNumPaletteRows() const { return contents.numPaletteRows; }
    const std::vector<RecorderRows::Row>& getRows() const { return contents.rows; }
    TalvoTableListBox& getTable() { return table; }
    NewTalvoToolbar& getToolbar() { return toolbar; }
    // The toolbar buttons, in their order.
    TalvoButton *clearBtn, *deleteBtn, *effectBtn, *blindBtn, *saveBtn, *newCueBtn, *newPaletteBtn, *helpBtn;

    // Component
    void resized() override;
    void lookAndFeelChanged() override;
    // TableListBoxModel
    int getNumRows() override { return (int)contents.rows.size(); }
    void paintRowBackground(juce::Graphics&, int row, int width, int height, bool selected) override;
    void paintCell(juce::Graphics&, int row, int column, int width, int height, bool selected) override;
    void cellClicked(int row, int column, const juce::MouseEvent&) override;
    juce::var getDragSourceDescription(const juce::SparseSet<int>& rows) override;
    // Button::Listener
    void buttonClicked(juce::Button*) override;
    // DbObserver: the rows change only when told.
    void dbChanged(const char*, int, DbChangeType) override {}
    // DragAndDropTarget
    bool isInterestedInDragSource(const SourceDetails&) override;
    void itemDragMove(const SourceDetails&) override;
    void itemDragExit(const SourceDetails&) override;
    void itemDropped(const SourceDetails&) override;

private:
    bool isPaletteRow(int row) const { return row >= 0 && row < contents.numPaletteRows; }
    bool saveAsNew(bool isPalette);
    void clearEditors();
    int groupForPalettes();

    ProgrammerPanel& panel;
    RecorderRows contents;
    TalvoTableListBox table;
    NewTalvoToolbar toolbar;
};
