#pragma once

#include "ui/TalvoTreeView.h"
#include "windows/LibraryKinds.h"

class LibraryTree;

// One row of the library tree: the hidden root, a section root, a folder or an item.
class LibraryTreeItem : public TalvoTreeItem
{
public:
    LibraryTreeItem(LibraryTree* owner, LibTreeType kind, unsigned int id, const juce::String& label);

    bool mightContainSubItems() override;
    juce::String getUniqueName() const override { return text; }

    // Keeps the selection to one kind; a group selects its devices.
    void itemClicked(const juce::MouseEvent& e) override;
    // Opens a cuelist in the cuelist editor, a cue or palette in the programmer;
    // never opens or closes a node.
    void itemDoubleClicked(const juce::MouseEvent& e) override;

    juce::var getDragSourceDescription() override;
    bool isInterestedInDragSource(const juce::DragAndDropTarget::SourceDetails& details) override;
    // Moves the selected items of the dragged family into this root or folder.
    void itemDropped(const juce::DragAndDropTarget::SourceDetails& details, int insertIndex) override;

    LibraryTree* const owner;
    const LibTreeType kind;
    const unsigned int id;
};
