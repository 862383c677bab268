#pragma once

#include "cuelists/CueTableColumns.h"
#include "cuelists/CueTableDrop.h"
#include "cuelists/CueTableHeader.h"
#include "cuelists/CueTableRows.h"
#include "cuelists/TimelineObserver.h"
#include "database/CueModel.h"
#include "database/DbObservable.h"
#include "engine/DmxEngineLayer.h"
#include "ui/ColouredBox.h"
#include "ui/NewTalvoToolbar.h"
#include "ui/TalvoTableListBox.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <map>
#include <memory>
#include <vector>

class Timeline;
class CuelistEditorLinks;
class SavedCuelistListener;

// The cue table of the cuelist editor: the cues of the editing copy with their look,
// description, triggers, finish action and timings. It keeps the editor's layer and
// timeline in step with the copy, edits cells through small dialogs, and writes the
// copy back into the stored cuelist on save.
//
// The copy is a temporary Cuelists row ("TEMP FOR EDITING", IsTemp 1) made afresh by
// every load and deleted with the table.
class CuelistComponent : public TimelineObserver,
                         public ColouredBox,
                         public juce::TableListBoxModel,
                         public juce::Button::Listener,
                         public DbObserver,
                         public juce::DragAndDropTarget,
                         public TalvoTableListBoxListener,
                         private juce::Timer,
                         public EngineObserver
{
public:
    CuelistComponent(DmxEngineLayer* layer, Timeline* timeline, CuelistEditorLinks* links);
    ~CuelistComponent() override;

    // Editing copy.
    void loadCuelist(int cuelistId);
    // Asks and writes the copy back when it is modified.
    void saveChanges();
    // Stores the copy as a new cuelist and goes on editing that one; false, after a
    // message, when the cuelist could not be made.
    bool saveAsNewCuelist(const juce::String& name, const juce::String& folder, int number);
    // Appends a cue on the look (not a palette) of that name or number; false when
    // there is none.
    bool addNewCue(const LookModel& look);
    void setSavedListener(SavedCuelistListener* l) { savedListener = l; }

    int getEditCuelistId() const { return editCuelistId; }
    int getStoredCuelistId() const { return storedCuelistId; }
    bool isModified() const { return modified; }
    juce::String getCellText(int row, int columnId) const;
    TalvoTableListBox& getTable() { return *table; }
    juce::Button& getToolbarButton(const juce::String& name);
    bool isColumnVisible(int columnId) const;

    // Rebuilds the rows from the copy and brings layer and timeline up to date; with
    // timingsOnly the running cuelist keeps its place.
    void syncWithDb(bool timingsOnly);

    // The 100 ms timer's work.
    void flush() { timerCallback(); }
    // Column visibility: "Show All", "Show Used", "Hide All", or a category 1..8.
    void showAllTimings(bool show);
    void showUsedTimings();
    void toggleCategoryColumns(int category);

    void timelineChanged(TimelineEv ev, int row) override;
    void resized() override;
    void lookAndFeelChanged() override;
    int getNumRows() override { return numRows; }
    void paintRowBackground(juce::Graphics& g, int row, int width, int height, bool selected) override;
    void paintCell(juce::Graphics& g, int row, int columnId, int width, int height, bool selected) override;
    void cellClicked(int row, int columnId, const juce::MouseEvent& e) override;
    void cellDoubleClicked(int row, int columnId, const juce::MouseEvent& e) override;
    void buttonClicked(juce::Button* button) override;
    void dbChanged(const char* table, int id, DbChangeType type) override;
    void boxScrolled(float wheelDelta) override;
    // Cues dragged from the library are inserted where they are dropped.
    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragMove(const SourceDetails& details) override;
    void itemDragExit(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;
    int getDropRow() const { return drop.getRow(); }
    void engineChanged(EngineObservable* layer, CuelistState state, CuelistReason reason,
                       unsigned int timeMs) override;

private:
    void timerCallback() override;
    std::vector<int> selectedRows() const;
    void afterEdit();
    bool belongsToCopy(const char* table, int id) const;
    // A cue or audio event row that exists and lies in a cuelist other than the copy.
    bool belongsToOtherCuelist(const char* table, int id) const;

    void deleteSelected();
    void editCueInProgrammer();
    void showTimingsMenu();
    void saveAsDialog();
    // "[Cuelist] 'name'" of the stored cuelist on the editor's window.
    void showTitle();

    DmxEngineLayer* layer;
    Timeline* timeline;
    CuelistEditorLinks* links;
    SavedCuelistListener* savedListener = nullptr;

    int editCuelistId = -1;
    int storedCuelistId = -1;
    // Cue id in the copy -> id of the stored cue it stands for.
    std::map<int, int> storedCueOf;
    bool modified = false;
    bool loading = false;

    std::unique_ptr<TalvoTableListBox> table;
    std::unique_ptr<CueTableHeader> header; // of the table's header
    std::unique_ptr<NewTalvoToolbar> toolbar;
    TalvoButton *audioBtn = nullptr, *deleteBtn = nullptr, *editBtn = nullptr, *timingBtn = nullptr,
                *saveBtn = nullptr, *saveAsBtn = nullptr, *helpBtn = nullptr;

    CueTableRows rows;
    int numRows = 0;
    int lastCueId = 0;
    int lastRow = -1;
    int lastColumn = -1;
    bool wheelEditsPending = false;
    CueTableDrop drop;
    bool audioEventSelected = false;
    bool playImmediate = false;
    std::vector<CueModel> cues;
    std::atomic<bool> engineChangedFlag{false};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CuelistComponent)
};
