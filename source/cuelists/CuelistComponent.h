#pragma once

#include "cuelists/CueTableColumns.h"
#include "cuelists/CueTableDrop.h"
#include "cuelists/CueTableHeader.h"
#include "cuelists/CueTableRows.h"
#include "cuelists/CuelistEditingCopy.h"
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
// The copy (CuelistEditingCopy) is made afresh by every load and deleted with the
// table. Each caller says what it means: open a cuelist (the library, the command
// line), start over on one (the window's own opening), save, or save under a new name
// or number; the layer and the window follow from that.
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
    // Opens a cuelist as the library's double-click and the command line do. The
    // cuelist already open stays as it is, with its unsaved edits and its layer
    // playing on untouched. Another one asks to save the edits first, then starts
    // over on it (loadCuelist).
    void openCuelist(int cuelistId);
    // A fresh copy of the cuelist (-1: a new, empty one), played from its first cue.
    // A layer still playing (running, paused, waiting or ended with its light up) is
    // stopped first as Stop would: its light fades out with its cues' own times and
    // Go starts the new cuelist.
    void loadCuelist(int cuelistId);
    // Asks and writes the copy back when it is modified; the stored cuelist keeps
    // its name. False, after a message, when the edits are still unsaved: the save
    // failed or the cuelist has been deleted (then only "save as" stores them).
    bool saveChanges();
    // Stores the copy as a new cuelist and goes on editing that one, playing on where
    // it stands; false, after a message, when the cuelist could not be made.
    bool saveAsNewCuelist(const juce::String& name, const juce::String& folder, int number);
    // Appends a cue on the look (not a palette) of that name or number; false when
    // there is none.
    bool addNewCue(const LookModel& look);
    void setSavedListener(SavedCuelistListener* l) { savedListener = l; }

    int getEditCuelistId() const { return copy.copyId(); }
    int getStoredCuelistId() const { return copy.storedId(); }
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
    // The cues of the selected rows, in table order. An action that asks first takes
    // them before it asks, and acts on them whatever rows move meanwhile.
    std::vector<int> selectedCueIds() const;
    void afterEdit();
    // The stored cuelist was deleted: the copy holds its cues as a new cuelist.
    void showStoredGone();
    // "The cuelist could not be saved." in a box, or on the console when the action has
    // had its "Show in use" box.
    void tellNotSaved();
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

    CuelistEditingCopy copy;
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
