#include "windows/DeviceSelection.h"

#include <gtest/gtest.h>

namespace
{
using Numbers = std::vector<unsigned>;

// Devices 1 to n with patched fixture ids 101, 102, ...
DeviceSelection devices(unsigned n)
{
    DeviceSelection s;
    std::vector<DeviceSelection::Item> items;
    for (unsigned d = 1; d <= n; ++d)
        items.push_back({d, (int)(100 + d)});
    s.setItems(items);
    return s;
}

SelectionModifiers mods(const std::string& keys)
{
    SelectionModifiers m;
    m.shift = keys.find('S') != std::string::npos;
    m.ctrl = keys.find('C') != std::string::npos;
    m.alt = keys.find('A') != std::string::npos;
    m.cmd = keys.find('M') != std::string::npos;
    return m;
}
} // namespace

// The list: devices 1 to 9, a plain click on 5 after [1, 2], then one more gesture.
TEST(DeviceSelection, ListClickGestures)
{
    struct Case
    {
        const char* what;
        unsigned device;
        std::string keys;
        Numbers expected;
        unsigned anchor;
    };
    const Case cases[] = {
        {"plain click replaces", 3, "", {3}, 3},
        {"shift down the list walks from the anchor", 8, "S", {5, 6, 7, 8}, 8},
        {"shift up the list walks from the anchor", 2, "S", {5, 4, 3, 2}, 2},
        {"ctrl adds", 7, "C", {5, 7}, 7},
        {"ctrl on a selected row removes it", 5, "C", {}, 5},
        {"alt adds at the end", 1, "A", {5, 1}, 1},
        {"shift on the anchor selects just the anchor", 5, "S", {5}, 5},
    };
    for (const auto& c : cases)
    {
        auto s = devices(9);
        s.selectNumbers({1, 2}, true);
        s.listClick(4, {}); // device 5
        ASSERT_EQ(s.selectedNumbers(), Numbers{5});
        ASSERT_EQ(s.getAnchor(), 4);
        s.listClick((int)c.device - 1, mods(c.keys));
        EXPECT_EQ(s.selectedNumbers(), c.expected) << c.what;
        EXPECT_EQ(s.getAnchor(), (int)c.anchor - 1) << c.what;
    }
}

// Shift on the anchor row: a range of one row, so the selection becomes just the
// anchor, whatever was selected before (and never the rows above it).
TEST(DeviceSelection, ListShiftClickOnTheAnchorSelectsJustTheAnchor)
{
    struct Case
    {
        const char* what;
        Numbers before; // Ctrl-clicks after a plain click on device 3
        Numbers expected;
    };
    const Case cases[] = {
        {"anchor among others", {7}, {7}},
        {"anchor just switched off", {7, 7}, {7}},
        {"anchor last of three", {9, 7}, {7}},
    };
    for (const auto& c : cases)
    {
        auto s = devices(9);
        s.listClick(2, {}); // device 3
        for (unsigned d : c.before)
            s.listClick((int)d - 1, mods("C"));
        ASSERT_EQ(s.getAnchor(), 6) << c.what; // device 7
        s.listClick(6, mods("S"));
        EXPECT_EQ(s.selectedNumbers(), c.expected) << c.what;
        EXPECT_EQ(s.getAnchor(), 6) << c.what;
        for (int row = 0; row < 6; ++row)
            EXPECT_FALSE(s.isSelected(row)) << c.what << ", row " << row;
    }
}

TEST(DeviceSelection, ListKeepsOrderAndRepeatsGivenNumbers)
{
    auto s = devices(9);
    s.listClick(1, {});
    s.selectNumbers({7, 3}, true);
    EXPECT_EQ(s.selectedNumbers(), (Numbers{7, 3}));
    EXPECT_EQ(s.selectedIds(), (std::vector<int>{107, 103}));
    EXPECT_EQ(s.getAnchor(), 1); // unchanged
    s.selectNumbers({4, 42, 4}, true);
    EXPECT_EQ(s.selectedNumbers(), (Numbers{4, 4}));
}

// The grid and the plan: a press on an item, with devices 5 and 3 selected in
// that order and the anchor on device 3 (index 2).
TEST(DeviceSelection, PressGestures)
{
    struct Case
    {
        const char* what;
        int index;
        bool ctrl, shift, down;
        Numbers expected; // device numbers (index + 1)
        int anchor;
    };
    const Case cases[] = {
        {"shift beyond the anchor toggles the range", 5, false, true, true, {3, 4, 6}, 5},
        {"shift on the anchor changes nothing", 2, false, true, true, {5, 3}, 2},
        {"grid walks below the anchor downwards", 0, false, true, true, {5, 3, 2, 1}, 0},
        {"plan walks below the anchor upwards", 0, false, true, false, {5, 3, 1, 2}, 0},
        {"plain press on a selected item keeps all", 4, false, false, true, {5, 3}, 4},
        {"plain press elsewhere replaces", 7, false, false, true, {8}, 7},
        {"ctrl toggles off; the anchor stays", 4, true, false, true, {3}, 2},
    };
    for (const auto& c : cases)
    {
        auto s = devices(9);
        s.press(4, false, false, true);
        s.press(2, true, false, true);
        ASSERT_EQ(s.selectedNumbers(), (Numbers{5, 3}));
        ASSERT_EQ(s.getAnchor(), 2);
        s.press(c.index, c.ctrl, c.shift, c.down);
        EXPECT_EQ(s.selectedNumbers(), c.expected) << c.what;
        EXPECT_EQ(s.getAnchor(), c.anchor) << c.what;
    }
}

TEST(DeviceSelection, ShiftWithoutAnchorActsAsPlainPress)
{
    auto s = devices(5);
    s.press(3, false, true, true);
    EXPECT_EQ(s.selectedNumbers(), Numbers{4});
    EXPECT_EQ(s.getAnchor(), 3);
}

TEST(DeviceSelection, LassoAddsInDisplayOrderAndCtrlKeeps)
{
    auto s = devices(6);
    s.press(5, false, false, true);
    s.lasso({false, true, true, false, false, false}, true);
    EXPECT_EQ(s.selectedNumbers(), (Numbers{6, 2, 3}));
    s.lasso({false, false, true, true, false, false}, false);
    EXPECT_EQ(s.selectedNumbers(), (Numbers{3, 4}));
}

// A refresh replaces the items: the selection must follow device numbers and
// never name an item that is gone.
TEST(DeviceSelection, RefreshRebuildsFromDeviceNumbers)
{
    auto s = devices(6);
    s.selectNumbers({5, 2, 4}, false);
    s.press(3, false, false, true); // already selected: anchor on device 4
    ASSERT_EQ(s.getAnchor(), 3);

    // Device 2 deleted, device 3 renumbered away: the rest shift up.
    s.setItems({{1, 101}, {4, 104}, {5, 105}, {6, 106}});
    EXPECT_EQ(s.selectedNumbers(), (Numbers{5, 4}));
    EXPECT_EQ(s.selectedIds(), (std::vector<int>{105, 104}));
    EXPECT_EQ(s.getAnchor(), 1);
    EXPECT_TRUE(s.isSelected(2));
    EXPECT_FALSE(s.isSelected(3));

    // The anchor's device gone too: no anchor, nothing out of range.
    s.setItems({{1, 101}, {5, 105}});
    EXPECT_EQ(s.selectedNumbers(), Numbers{5});
    EXPECT_EQ(s.getAnchor(), -1);
    s.setItems({});
    EXPECT_TRUE(s.selectedNumbers().empty());
}
