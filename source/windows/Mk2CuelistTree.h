#pragma once

#include "ui/TalvoTreeView.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// What the standalone window's cuelist tree lists: the cuelists without a folder in
// number order, then one entry per folder in ascending order of its name, each holding
// its cuelists in number order.
struct CuelistTreeModel
{
    struct Cuelist
    {
        int id = 0;
        juce::String text; // "Number : Name"
    };
    struct Entry
    {
        bool isFolder = false;
        Cuelist cuelist;              // when not a folder
        juce::String folder;          // when a folder
        std::vector<Cuelist> members; // when a folder
    };

    struct Row
    {
        int id = 0;
        int number = 0;
        juce::String name, folder;
    };

    // rows in Number order, as the show lists them.
    static CuelistTreeModel build(const std::vector<Row>& rows);
    // The show's cuelists.
    static CuelistTreeModel fromShow();

    // The folder that holds the cuelist, "" when it sits at the top.
    juce::String folderOf(int cuelistId) const;

    std::vector<Entry> entries;
};

enum class CuelistTreeType
{
    root = 0,
    folder = 1,
    cuelist = 2
};

class CuelistTree;

class CuelistTreeItem : public TalvoTreeItem
{
public:
    CuelistTreeItem(CuelistTree& tree, CuelistTreeType kind, int cuelistId, const juce::String& text);

    bool mightContainSubItems() override { return kind == CuelistTreeType::folder; }
    juce::String getUniqueName() const override { return text; }
    void itemClicked(const juce::MouseEvent&) override;
    void itemDoubleClicked(const juce::MouseEvent&) override {}

    CuelistTreeType getKind() const { return kind; }
    int getCuelistId() const { return cuelistId; }

private:
    CuelistTree& tree;
    const CuelistTreeType kind;
    const int cuelistId;
};

// The show's cuelists in their folders. A click on a cuelist selects it for the
// download; a click on a folder or the root selects nothing, so that a folder can
// never be downloaded as an empty show over the one in the box.
class CuelistTree : public TalvoTreeView
{
public:
    static constexpr int noSelection = -1;

    CuelistTree();
    ~CuelistTree() override;

    // Rebuilds the items keeping which folders are open; the folder of cuelistId opens.
    void doRefresh(int cuelistId);

    int getSelectedCuelistId() const { return selectedCuelistId; }
    void setSelectedCuelistId(int id) { selectedCuelistId = id; }

private:
    CuelistTreeItem root;
    int selectedCuelistId = noSelection;
};
