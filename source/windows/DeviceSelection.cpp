/*
 * Tracks which items of a view are selected, in what order, and the anchor from which a range
 * starts. The order holds indices into the items, so a reload goes through device numbers:
 * setItems reads them from the old items and selectNumbers turns them back into indices. The
 * gestures build on select, which ignores an index out of range and does not append an item that
 * is already selected.
 */
#include "windows/DeviceSelection.h"

#include <algorithm>
#include <unordered_map>

void DeviceSelection::setItems(std::vector<Item> newItems)
{
    // Read before the items are replaced, since the order points into the old list. With devices 3
    // and 1 selected out of 1, 2, 3, a reload without 2 turns the order 2, 0 into 1, 0.
    const auto numbers = selectedNumbers();
    const bool hadAnchor = anchor >= 0 && anchor < size();
    const unsigned anchorNumber = hadAnchor ? items[(size_t)anchor].deviceNumber : 0;

    items = std::move(newItems);
    anchor = -1;
    selectNumbers(numbers, true);
    if (hadAnchor)
        for (int i = 0; i < size(); ++i)
            if (items[(size_t)i].deviceNumber == anchorNumber)
            {
                anchor = i;
                break;
            }
}

void DeviceSelection::add(int index)
{
    order.push_back(index);
    ++counts[(size_t)index];
}

void DeviceSelection::clearOrder()
{
    order.clear();
    counts.assign(items.size(), 0);
}

bool DeviceSelection::isSelected(int index) const
{
    return index >= 0 && index < (int)counts.size() && counts[(size_t)index] > 0;
}

void DeviceSelection::select(int index, bool on)
{
    if (index < 0 || index >= size())
        return;
    if (on)
    {
        if (!isSelected(index))
            add(index);
    }
    else if (isSelected(index))
    {
        // Takes out every occurrence, as a repeated number may have put the item in the order more
        // than once.
        order.erase(std::remove(order.begin(), order.end(), index), order.end());
        counts[(size_t)index] = 0;
    }
}

std::vector<unsigned> DeviceSelection::selectedNumbers() const
{
    std::vector<unsigned> out;
    for (int i : order)
        out.push_back(items[(size_t)i].deviceNumber);
    return out;
}

std::vector<int> DeviceSelection::selectedIds() const
{
    std::vector<int> out;
    for (int i : order)
        out.push_back(items[(size_t)i].patchedFixtureId);
    return out;
}

void DeviceSelection::selectNumbers(const std::vector<unsigned>& numbers, bool repeats)
{
    clearOrder();
    // A pasted line may name a million devices: each is found in one step, not by a
    // walk of the items and of what is selected so far.
    std::unordered_map<unsigned, int> firstItem;
    firstItem.reserve(items.size());
    // Walks backwards so that the lowest index wins when items share a device number.
    for (int i = size() - 1; i >= 0; --i)
        firstItem[items[(size_t)i].deviceNumber] = i;
    for (unsigned number : numbers)
    {
        const auto found = firstItem.find(number);
        if (found != firstItem.end() && (repeats || !isSelected(found->second)))
            add(found->second);
    }
}

void DeviceSelection::listClick(int index, SelectionModifiers mods)
{
    if (index < 0 || index >= size())
        return;
    if (!mods.shift && !mods.ctrl && !mods.alt && !mods.cmd)
        clearOrder();

    if (mods.ctrl)
    {
        if (isSelected(index))
            select(index, false);
        else
            add(index);
    }
    else if (mods.shift && index == anchor)
    {
        // A range of one row: the anchor alone, whatever was selected before.
        clearOrder();
        add(index);
    }
    else if (mods.shift && anchor >= 0 && anchor < size())
    {
        // From the anchor towards the clicked row, the anchor first.
        const int step = index > anchor ? 1 : -1;
        // With the anchor at 5 and a click on row 2 this visits 5, 4, 3, 2. A row already selected
        // keeps its earlier place in the order.
        for (int i = anchor;; i += step)
        {
            select(i, true);
            if (i == index)
                break;
        }
    }
    else
    {
        select(index, true);
    }
    anchor = index;
}

void DeviceSelection::press(int index, bool ctrl, bool shift, bool downFromAnchor)
{
    if (index < 0 || index >= size())
        return;
    if (ctrl)
    {
        toggle(index);
    }
    else if (shift && anchor >= 0 && anchor < size())
    {
        // The anchor itself is left out: from anchor 2 to item 5, items 3, 4 and 5 are toggled.
        // Shift on the anchor changes nothing.
        if (index > anchor)
            for (int i = anchor + 1; i <= index; ++i)
                toggle(i);
        else if (index < anchor && downFromAnchor)
            for (int i = anchor - 1; i >= index; --i)
                toggle(i);
        else if (index < anchor)
            for (int i = index; i < anchor; ++i)
                toggle(i);
    }
    else if (!isSelected(index))
    {
        clearOrder();
        select(index, true);
    }
    // A press that leaves the item deselected keeps the old anchor, so the next range still starts
    // there.
    if (isSelected(index))
        anchor = index;
}

void DeviceSelection::lasso(const std::vector<bool>& touched, bool ctrl)
{
    // Items beyond the end of touched keep their state.
    for (int i = 0; i < size() && i < (int)touched.size(); ++i)
    {
        if (touched[(size_t)i])
            select(i, true);
        else if (!ctrl)
            select(i, false);
    }
}
