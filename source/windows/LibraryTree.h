#pragma once

#include "ui/TalvoTreeView.h"
#include "windows/LibraryContents.h"

class LibraryLinks;
class LibraryTreeItem;

// The show's cuelists, cues, palettes and library groups under their section roots,
// sorted into folders. Rebuilt from the database on every change.
class LibraryTree : public TalvoTreeView
{
public:
    // `links` may be null: then no other window is reached.
    explicit LibraryTree(LibraryLinks* links);
    ~LibraryTree() override;

    // Rebuilds every row, keeping open what was open; a non-zero id also opens the
    // folders that hold an item of that id.
    void doRefresh(int revealId);

    // The selected rows in tree order.
    std::vector<LibraryEntry> getSelection() const;
    // What a drop target that takes one item kind gets of the selection: the ids of
    // those items in tree order, -1 for each root and folder (which keeps its place);
    // items of any other kind are left out, whatever the drag started on.
    std::vector<int> getSelectedIds(int itemKind) const;
    // Select the listed cuelist (or cue) of that id alone, opening its folder.
    void selectCuelist(int cuelistId);
    void selectCue(int lookId);

    LibraryTreeItem& getRoot() { return *root; }
    LibraryLinks* getLinks() const { return links; }

private:
    void selectIn(int rootKind, int id);

    LibraryLinks* links;
    LibraryTreeItem* root;
};
