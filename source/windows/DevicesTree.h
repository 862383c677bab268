#pragma once

#include "database/DbObservable.h"
#include "ui/TalvoTreeView.h"
#include "windows/DeviceSelection.h"
#include "windows/DeviceView.h"

class DevicesWindow;
class DevicesTree;

// One row of the device list: "12:Spot A".
class DevicesTreeItem : public TalvoTreeItem
{
public:
    DevicesTreeItem(DevicesTree* tree, int patchedFixtureId, unsigned deviceNumber, const juce::String& name);

    bool mightContainSubItems() override { return false; }
    juce::String getUniqueName() const override { return text; }
    void itemClicked(const juce::MouseEvent& e) override;
    juce::var getDragSourceDescription() override { return "TreeView Items"; }

    DevicesTree* tree;
    unsigned deviceNumber;
    int patchedFixtureId;
};

// The List tab: every patched device in device-number order. It follows the
// PatchedFixtures table and keeps its selection in the order it was made.
class DevicesTree : public TalvoTreeView, public DbObserver, public DeviceView
{
public:
    explicit DevicesTree(DevicesWindow& window);
    ~DevicesTree() override;

    void doRefresh() override;
    void dbChanged(const char* table, int id, DbChangeType type) override;

    void selectDevicesByNumber(const std::vector<unsigned>& numbers) override;
    std::vector<unsigned> getSelectedDeviceNumbers() const override { return selection.selectedNumbers(); }
    std::vector<int> getSelectedDeviceIDs() const override { return selection.selectedIds(); }

    // A click on the row at this display index.
    void rowClicked(int index, SelectionModifiers mods);
    // Forgets the anchor and deselects everything.
    void clearSelection();

    DevicesTreeItem* getRow(int index) const;
    int getRowCount() const { return selection.size(); }
    const DeviceSelection& getSelection() const { return selection; }

private:
    // The rows shown selected follow the ordered selection.
    void showSelection();

    DevicesWindow& window;
    std::unique_ptr<DevicesTreeItem> root;
    std::vector<DevicesTreeItem*> allItems;
    DeviceSelection selection;
};
