/*
 * Lists the show's cuelists in two stages: CuelistTreeModel sorts plain rows into loose cuelists
 * and folders without touching the view, and CuelistTree::doRefresh turns that model into tree
 * items. A click records a cuelist id in the tree, apart from the view's own row selection, so the
 * id outlasts a rebuild that deletes the items. No numbers are sorted here: cuelists keep the
 * order in which the rows come in.
 */
#include "windows/Mk2CuelistTree.h"

#include "database/CuelistModel.h"
#include "database/TalvoDatabase.h"

#include <algorithm>
#include <map>

// Row 1 without a folder, row 2 in "Show" and row 3 in "Act" give cuelist 1, then Act holding 3,
// then Show holding 2.
CuelistTreeModel CuelistTreeModel::build(const std::vector<Row>& rows)
{
    CuelistTreeModel model;
    std::map<juce::String, std::vector<Cuelist>> folders;
    for (const auto& row : rows)
    {
        Cuelist cuelist{row.id, juce::String(row.number) + " : " + row.name};
        if (row.folder.isEmpty())
        {
            Entry entry;
            entry.cuelist = cuelist;
            model.entries.push_back(entry);
        }
        else
        {
            folders[row.folder].push_back(cuelist);
        }
    }
    // std::map orders the folders by name.
    for (auto& [name, members] : folders)
    {
        Entry entry;
        entry.isFolder = true;
        entry.folder = name;
        // The map is dropped after this loop, so its lists can be moved out; its keys are const
        // and get copied.
        entry.members = std::move(members);
        model.entries.push_back(std::move(entry));
    }
    return model;
}

CuelistTreeModel CuelistTreeModel::fromShow()
{
    std::vector<Row> rows;
    for (const auto& cuelist : TalvoDatabase::getInstance()->getCueLists())
        rows.push_back(
            {cuelist.id, cuelist.getIntField("Number"), cuelist.getName(), cuelist.getStringField("Folder")});
    return build(rows);
}

juce::String CuelistTreeModel::folderOf(int cuelistId) const
{
    for (const auto& entry : entries)
        if (entry.isFolder)
            for (const auto& member : entry.members)
                if (member.id == cuelistId)
                    return entry.folder;
    // An id that is not listed, such as CuelistTree::noSelection, also gives the empty name.
    return {};
}

CuelistTreeItem::CuelistTreeItem(CuelistTree& tree, CuelistTreeType kind, int cuelistId,
                                 const juce::String& text)
    : tree(tree), kind(kind), cuelistId(cuelistId)
{
    this->text = text;
}

void CuelistTreeItem::itemClicked(const juce::MouseEvent&)
{
    tree.setSelectedCuelistId(kind == CuelistTreeType::cuelist ? cuelistId : CuelistTree::noSelection);
}

CuelistTree::CuelistTree() : root(*this, CuelistTreeType::root, 0, "Cuelists")
{
    setRootItem(&root);
    setRootItemVisible(false);
}

CuelistTree::~CuelistTree()
{
    // The root is a member and is destroyed before the base view, which must not be left pointing
    // at it.
    setRootItem(nullptr);
}

void CuelistTree::doRefresh(int cuelistId)
{
    // Taken before the items go; false leaves the scroll position out.
    const std::unique_ptr<juce::XmlElement> openness(getOpennessState(false));
    root.clearSubItems();

    const CuelistTreeModel model = CuelistTreeModel::fromShow();
    const juce::String openFolder = model.folderOf(cuelistId);
    for (const auto& entry : model.entries)
    {
        if (!entry.isFolder)
        {
            root.addSubItem(
                new CuelistTreeItem(*this, CuelistTreeType::cuelist, entry.cuelist.id, entry.cuelist.text));
            continue;
        }
        auto* folder = new CuelistTreeItem(*this, CuelistTreeType::folder, 0, entry.folder);
        root.addSubItem(folder);
        for (const auto& member : entry.members)
            folder->addSubItem(new CuelistTreeItem(*this, CuelistTreeType::cuelist, member.id, member.text));
    }

    // Here false means that the view's row selection is not restored, only which folders are open.
    if (openness != nullptr)
        restoreOpennessState(*openness, false);
    // Done after the restore, which could otherwise close the folder again. A loose or unknown
    // cuelist has an empty folder name and opens nothing.
    if (openFolder.isNotEmpty())
        for (int i = 0; i < root.getNumSubItems(); ++i)
            if (auto* item = root.getSubItem(i); item->getUniqueName() == openFolder)
                item->setOpen(true);
}
