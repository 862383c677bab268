#pragma once

#include "database/DbObservable.h"
#include "ui/ColouredBox.h"
#include "ui/NewTalvoToolbar.h"

class LibraryLinks;
class LibraryTree;

// The library window's content: the toolbar over the tree. It follows the show's
// looks, cuelists and groups through the database's change reports.
class LibraryPanel : public ColouredBox, public juce::Button::Listener, public DbObserver
{
public:
    explicit LibraryPanel(LibraryLinks* links);
    ~LibraryPanel() override;

    void lookAndFeelChanged() override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;
    void dbChanged(const char* table, int id, DbChangeType type) override;

    // The "new" command after its menu: 1 cuelist, 2 cue, 3 palette.
    void runNewCommand(int choice);

    LibraryTree& getTree() { return *tree; }
    NewTalvoToolbar& getToolbar() { return *toolbar; }

    TalvoButton* newBtn = nullptr;
    TalvoButton* editBtn = nullptr;
    TalvoButton* deleteBtn = nullptr;
    TalvoButton* saveGroupBtn = nullptr;
    TalvoButton* helpBtn = nullptr;

private:
    LibraryLinks* links;
    LibraryTree* tree;
    NewTalvoToolbar* toolbar;
};
