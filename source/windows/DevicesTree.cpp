/*
 * Turns the patched fixtures into list rows and runs clicks on them through a DeviceSelection. A
 * refresh fills the rows and the selection's items in one loop, so an index means the same device
 * in both. A click travels from the row to rowClicked, which updates the selection, shows it and
 * then reports to the window. Selections handed in by the window are shown without being reported
 * back.
 */
#include "windows/DevicesTree.h"

#include "database/PatchedFixtureModel.h"
#include "database/TalvoDatabase.h"
#include "windows/DevicesWindow.h"

DevicesTreeItem::DevicesTreeItem(DevicesTree* tree, int patchedFixtureId, unsigned deviceNumber,
                                 const juce::String& name)
    : tree(tree), deviceNumber(deviceNumber), patchedFixtureId(patchedFixtureId)
{
    text = juce::String((int)deviceNumber) + ":" + name;
}

void DevicesTreeItem::itemClicked(const juce::MouseEvent& e)
{
    // The root has no parent and stands for no device, so it has no index to pass on.
    if (tree == nullptr || getParentItem() == nullptr)
        return;
    SelectionModifiers mods;
    mods.shift = e.mods.isShiftDown();
    mods.ctrl = e.mods.isCtrlDown();
    mods.alt = e.mods.isAltDown();
    mods.cmd = e.mods.isCommandDown();
    // Rows are direct children of the root, added in the selection's order, so the index in the
    // parent is the selection's index.
    tree->rowClicked(getIndexInParent(), mods);
}

DevicesTree::DevicesTree(DevicesWindow& w) : window(w)
{
    // The rows shown selected are set from the ordered selection after each click.
    setMultiSelectEnabled(false);
    setRootItemVisible(false);
    setOpenCloseButtonsVisible(false);
    if (auto* db = TalvoDatabase::getInstance())
        db->addObs(this);
    doRefresh();
}

DevicesTree::~DevicesTree()
{
    if (auto* db = TalvoDatabase::getInstance())
        db->removeObs(this);
    // The root belongs to this class, not to the tree view, and is deleted before the base
    // destructor runs; the view has to let go of it first.
    setRootItem(nullptr);
}

void DevicesTree::doRefresh()
{
    // The view drops the old root before it is replaced below. Replacing it deletes its rows too,
    // so the plain pointers in allItems are cleared beforehand.
    setRootItem(nullptr);
    allItems.clear();
    root = std::make_unique<DevicesTreeItem>(this, 0, 0, "Devices");
    // The constructor made the text "0:Devices" from device number 0.
    root->text = "Devices";

    std::vector<DeviceSelection::Item> items;
    if (auto* db = TalvoDatabase::getInstance())
        for (auto& fixture : db->getPatchedFixtures("DeviceNumber"))
        {
            const auto number = (unsigned)fixture.getIntField("DeviceNumber");
            auto* row = new DevicesTreeItem(this, fixture.id, number, fixture.getCustomName());
            root->addSubItem(row);
            allItems.push_back(row);
            items.push_back({number, fixture.id});
        }
    setRootItem(root.get());
    // The root is hidden and the open buttons are off, so the operator could not open it; closed,
    // it would show no rows.
    root->setOpen(true);
    selection.setItems(std::move(items));
    // The new rows start unselected, whatever the selection holds.
    showSelection();
}

void DevicesTree::dbChanged(const char* table, int, DbChangeType)
{
    if (juce::String(table) == "PatchedFixtures")
        doRefresh();
}

// The window is not told: mirrorSelection calls this, and reporting back would start another round
// of mirroring.
void DevicesTree::selectDevicesByNumber(const std::vector<unsigned>& numbers)
{
    selection.selectNumbers(numbers, true);
    showSelection();
}

void DevicesTree::clearSelection()
{
    selection.forgetAnchor();
    selection.clear();
    showSelection();
}

void DevicesTree::rowClicked(int index, SelectionModifiers mods)
{
    // A hand-made selection no longer stands for a stored group. This is set before
    // viewGestureEnded, so a programmer told from there already finds -1.
    window.currentGroup = -1;
    selection.listClick(index, mods);
    showSelection();
    window.viewGestureEnded(*this);
}

DevicesTreeItem* DevicesTree::getRow(int index) const
{
    return index >= 0 && index < (int)allItems.size() ? allItems[(size_t)index] : nullptr;
}

void DevicesTree::showSelection()
{
    // The first false keeps the other rows' state; with true, each row selected would deselect
    // those selected before it.
    for (int i = 0; i < (int)allItems.size(); ++i)
        allItems[(size_t)i]->setSelected(selection.isSelected(i), false, juce::dontSendNotification);
    repaint();
}
