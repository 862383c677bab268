/*
 * Turns the sections read from LibraryContents into tree rows and answers which of those rows are
 * selected. A rebuild deletes every row under the hidden root, so a LibraryTreeItem pointer is
 * good only until the next doRefresh; ids and kinds are what may be kept across it. The depth is
 * fixed: section roots, then loose items and folders side by side, then the items in each folder.
 * The selection helpers rely on that shape and on a folder's kind being its section root's kind
 * plus one.
 */
#include "windows/LibraryTree.h"

#include "windows/LibraryKinds.h"
#include "windows/LibraryTreeItem.h"

LibraryTree::LibraryTree(LibraryLinks* links) : links(links)
{
    root = new LibraryTreeItem(this, libRoot, 0, "Root");
    setRootItemVisible(false);
    setRootItem(root);
    setMultiSelectEnabled(true);
}

LibraryTree::~LibraryTree()
{
    // The view does not own its root item, so it has to let go of it before the delete.
    setRootItem(nullptr);
    delete root;
}

void LibraryTree::doRefresh(int revealId)
{
    // Openness is stored by each row's unique name, which is its text, so it must be taken before
    // the rows go. A renamed row does not get its state back.
    const auto openness = root->getOpennessState();
    root->clearSubItems();

    for (const auto& section : LibraryContents::read())
    {
        auto* sectionRoot = new LibraryTreeItem(this, (LibTreeType)section.root.kind, 0, section.root.label);
        root->addSubItem(sectionRoot);
        for (const auto& entry : section.loose)
            sectionRoot->addSubItem(
                new LibraryTreeItem(this, (LibTreeType)entry.kind, (unsigned)entry.id, entry.label));
        for (const auto& folder : section.folders)
        {
            auto* folderItem =
                new LibraryTreeItem(this, (LibTreeType)(section.root.kind + 1), 0, folder.name);
            for (const auto& entry : folder.items)
                folderItem->addSubItem(
                    new LibraryTreeItem(this, (LibTreeType)entry.kind, (unsigned)entry.id, entry.label));
            sectionRoot->addSubItem(folderItem);
        }
    }

    if (openness != nullptr)
        root->restoreOpennessState(*openness);
    // This comes after the restore, so section roots end up open even if they were saved closed.
    for (int i = 0; i < root->getNumSubItems(); ++i)
        root->getSubItem(i)->setOpen(true);

    if (revealId == 0)
        return;
    // Only ids are compared, not kinds: a cue 7 and a group 7 in different sections both get their
    // folders opened. Loose items have no sub-items, so the inner loop passes over them.
    for (int s = 0; s < root->getNumSubItems(); ++s)
    {
        auto* sectionRoot = root->getSubItem(s);
        for (int f = 0; f < sectionRoot->getNumSubItems(); ++f)
        {
            auto* folder = sectionRoot->getSubItem(f);
            for (int i = 0; i < folder->getNumSubItems(); ++i)
                if (static_cast<LibraryTreeItem*>(folder->getSubItem(i))->id == (unsigned)revealId)
                    folder->setOpen(true);
        }
    }
}

std::vector<LibraryEntry> LibraryTree::getSelection() const
{
    std::vector<LibraryEntry> selection;
    const int count = getNumSelectedItems();
    for (int i = 0; i < count; ++i)
        if (auto* item = dynamic_cast<LibraryTreeItem*>(getSelectedItem(i)))
            selection.push_back({item->kind, (int)item->id, item->text});
    return selection;
}

std::vector<int> LibraryTree::getSelectedIds(int itemKind) const
{
    std::vector<int> ids;
    // The else belongs to the kind test. With a folder, cue 7 and group 3 selected and libCue
    // asked for, the result is -1, 7.
    for (const auto& entry : getSelection())
        if (entry.kind == itemKind)
            ids.push_back(entry.id);
        else if (!LibraryKinds::isItem(entry.kind))
            ids.push_back(-1);
    return ids;
}

void LibraryTree::selectCuelist(int cuelistId)
{
    selectIn(libCuelistRoot, cuelistId);
}

void LibraryTree::selectCue(int lookId)
{
    selectIn(libCueRoot, lookId);
}

void LibraryTree::selectIn(int rootKind, int id)
{
    for (int s = 0; s < root->getNumSubItems(); ++s)
    {
        auto* sectionRoot = static_cast<LibraryTreeItem*>(root->getSubItem(s));
        if (sectionRoot->kind != rootKind)
            continue;
        for (int c = 0; c < sectionRoot->getNumSubItems(); ++c)
        {
            auto* child = static_cast<LibraryTreeItem*>(sectionRoot->getSubItem(c));
            // Matches a loose item right under the section root. The isItem test keeps a folder,
            // whose id is 0, from being taken for an item.
            if (child->id == (unsigned)id && LibraryKinds::isItem(child->kind))
            {
                child->setSelected(true, true);
                return;
            }
            if (child->kind != rootKind + 1)
                continue;
            for (int i = 0; i < child->getNumSubItems(); ++i)
            {
                auto* item = static_cast<LibraryTreeItem*>(child->getSubItem(i));
                if (item->id == (unsigned)id)
                {
                    child->setOpen(true);
                    item->setSelected(true, true);
                    return;
                }
            }
        }
    }
}
