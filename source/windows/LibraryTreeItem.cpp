/*
 * Gives a library row its behaviour: clicks narrow the selection or reach other windows through
 * the tree's links, and drags carry a text that the drop target turns back into a kind. That text
 * is made from the kind alone; which items move is read from the tree's selection at the moment of
 * the drop. A drop only writes the Folder field of each item, and the rows change place when the
 * tree is rebuilt from the database.
 */
#include "windows/LibraryTreeItem.h"

#include "database/TalvoDatabase.h"
#include "windows/LibraryDeviceSelection.h"
#include "windows/LibraryLinks.h"
#include "windows/LibraryTree.h"

LibraryTreeItem::LibraryTreeItem(LibraryTree* owner, LibTreeType kind, unsigned int id,
                                 const juce::String& label)
    : owner(owner), kind(kind), id(id)
{
    text = label;
}

bool LibraryTreeItem::mightContainSubItems()
{
    return LibraryKinds::mightContainSubItems(kind);
}

void LibraryTreeItem::itemClicked(const juce::MouseEvent&)
{
    // This copy is taken before any narrowing, so the size test further down still counts the rows
    // that were selected when the click arrived.
    const auto selection = owner->getSelection();
    for (const auto& entry : selection)
        if (entry.kind != kind)
        {
            setSelected(true, true);
            break;
        }

    auto* devices = owner->getLinks() != nullptr ? owner->getLinks()->deviceSelection() : nullptr;
    if (devices == nullptr || kind != libGroup)
        return;
    if (selection.size() >= 2)
        setSelected(true, true);
    devices->selectDevicesByGroup((int)id);
}

void LibraryTreeItem::itemDoubleClicked(const juce::MouseEvent&)
{
    auto* links = owner->getLinks();
    if (links == nullptr)
        return;
    // Roots and folders match neither branch, so a double click on them does nothing. Cues and
    // palettes are both opened as looks.
    if (kind == libCuelist)
        links->openCuelist((int)id);
    else if (kind == libCue || kind == libPalette)
        links->openLook((int)id);
}

juce::var LibraryTreeItem::getDragSourceDescription()
{
    return LibraryKinds::dragText(kind);
}

bool LibraryTreeItem::isInterestedInDragSource(const juce::DragAndDropTarget::SourceDetails& details)
{
    return LibraryKinds::acceptsDrop(kind, details.description.toString());
}

void LibraryTreeItem::itemDropped(const juce::DragAndDropTarget::SourceDetails& details, int)
{
    const auto itemKind = LibraryKinds::itemKindOfDragText(details.description.toString());
    // A drag text that stands for no item kind changes nothing.
    if (!itemKind.has_value())
        return;
    // The rebuild when the hold ends deletes this item: everything it needs is copied.
    const juce::String folder = LibraryKinds::rootOf(kind) == kind ? juce::String() : text;
    const auto selection = owner->getSelection();

    // It must stay alive through the whole loop: a rebuild between two writes would delete this
    // row while its method is still running.
    const HeldNotifications hold;
    for (const auto& entry : selection)
    {
        if (entry.kind != *itemKind)
            continue; // only items of the dragged family move
        if (entry.kind == libGroup)
            GroupModel(entry.id).setStringField("Folder", folder);
        else if (entry.kind == libCuelist)
            CuelistModel(entry.id).setStringField("Folder", folder);
        else
            LookModel(entry.id).setStringField("Folder", folder);
    }
}
