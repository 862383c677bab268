#pragma once

#include <vector>

// The modifier keys a selecting click looks at.
struct SelectionModifiers
{
    bool shift = false, ctrl = false, alt = false, cmd = false;
};

// The ordered selection of one device view: the view's items in display order
// (ascending device number) and the indices of the selected ones in the order in
// which they became selected. The list, grid and plan each keep one; the
// arithmetic of their gestures lives here so it can be tested without a display.
class DeviceSelection
{
public:
    struct Item
    {
        unsigned deviceNumber = 0;
        int patchedFixtureId = 0;
    };

    // Replaces the items after the view reloaded them. The selection is rebuilt
    // from the device numbers it held, in its order, so it never names an item
    // that is gone; the anchor follows its device, or is dropped with it.
    void setItems(std::vector<Item> newItems);
    const std::vector<Item>& getItems() const { return items; }
    int size() const { return (int)items.size(); }

    bool isSelected(int index) const;
    // Appends the item when it becomes selected, removes it when it stops being.
    void select(int index, bool on);
    void toggle(int index) { select(index, !isSelected(index)); }
    // Deselects everything; the anchor stays.
    void clear() { order.clear(); }

    int getAnchor() const { return anchor; }
    void forgetAnchor() { anchor = -1; }

    // Selected indices in selection order (the list may hold one twice).
    const std::vector<int>& getOrder() const { return order; }
    std::vector<unsigned> selectedNumbers() const;
    std::vector<int> selectedIds() const;

    // Selects exactly these devices, in this order; numbers without an item are
    // skipped. With repeats a number given twice is appended twice (the list);
    // otherwise once (grid and plan). The anchor stays.
    void selectNumbers(const std::vector<unsigned>& numbers, bool repeats);

    // A click on a row of the list: plain selects the row alone, Ctrl toggles it,
    // Alt or Cmd add it, Shift adds the rows from the anchor towards it (on the
    // anchor itself it leaves the anchor alone selected). The row becomes the anchor.
    void listClick(int index, SelectionModifiers mods);

    // A press on a cell of the grid or an icon of the plan: Ctrl toggles it, Shift
    // toggles the range beyond the anchor up to it, otherwise an unselected item
    // becomes the only one and a selected one keeps the selection. The item is the
    // anchor when it ends selected. downFromAnchor: a range below the anchor is
    // walked from the anchor downwards (grid), else upwards from the item (plan).
    void press(int index, bool ctrl, bool shift, bool downFromAnchor);

    // A lasso or rubber band over the items: those it touches are selected
    // (appended in display order), the others deselected unless Ctrl is held.
    void lasso(const std::vector<bool>& touched, bool ctrl);

private:
    // Every change of the selection goes through these, which keep `counts` (how
    // often each item stands in the order) in step, so that a look-up is one step
    // however many devices a pasted line selected.
    void add(int index);
    void clearOrder();

    std::vector<Item> items;
    std::vector<int> order;
    std::vector<int> counts;
    int anchor = -1;
};
