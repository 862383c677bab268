/*
 * Checks the arithmetic of the patch grid, where a universe is 512 channels drawn as 16 columns by
 * 32 rows. A pointer position becomes a cell, the cell becomes the start of a free run for the
 * dropped fixtures, and a walk over the patched blocks decides what each cell draws. The address
 * move tests cover the typed route, from reading the numbers to shifting a whole selection. Cells
 * and stored addresses count from 0, typed universes and channels from 1. Nearly all tests are
 * tables whose first text names the failing case.
 */
#include "windows/PatchPlacement.h"
#include "base/TermMsg.h"
#include "windows/PatchAddressMove.h"

#include <gtest/gtest.h>

namespace
{
// Builds the occupancy from cell ranges that include both ends, so {30, 30} takes one cell. Cells
// start out free, and overlapping ranges simply merge. Ranges have to stay within cells 0 to 511.
PatchPlacement::Occupancy occupiedRanges(std::initializer_list<std::pair<int, int>> ranges)
{
    PatchPlacement::Occupancy occupied{};
    for (const auto& [from, to] : ranges)
        for (int j = from; j <= to; ++j)
            occupied[(size_t)j] = true;
    return occupied;
}
} // namespace

TEST(PatchPlacement, StartOfTheDroppedBlock)
{
    struct Case
    {
        const char* what;
        PatchPlacement::Occupancy occupied;
        // The first cell of the block, or -1 when no run is long enough.
        int cell, channelsPerFixture, copies, expected;
    };
    const auto firstRow = occupiedRanges({{0, 15}});
    // The run needed is channelsPerFixture * copies. Six copies of 6 need 36 cells, so from cell 0
    // they would hit cell 30 and start at 31 instead. 128 copies of 4 fill all 512 cells, so the
    // start goes back to 0 even from cell 300. A mode without channels still needs one free cell,
    // and past the end it gets -1 rather than being pulled back.
    const Case cases[] = {
        {"over channel 510, 4 channels: pulled back to end at 512", {}, 509, 4, 1, 508},
        {"past the last cell", {}, 512, 4, 1, 508},
        {"over a free cell", {}, 37, 6, 1, 37},
        {"over an occupied cell: first free start after it", firstRow, 5, 4, 1, 16},
        {"block would hit a later fixture", occupiedRanges({{0, 15}, {20, 23}}), 14, 6, 1, 24},
        {"copies need the whole run free", occupiedRanges({{30, 30}}), 0, 6, 6, 31},
        {"100 copies of 6 channels", {}, 0, 6, 100, -1},
        {"exactly the whole universe", {}, 300, 4, 128, 0},
        {"nothing free that fits", occupiedRanges({{0, 499}, {504, 511}}), 0, 8, 1, -1},
        {"mode without channels: first free channel", firstRow, 3, 0, 1, 16},
        {"mode without channels past the end", {}, 512, 0, 5, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PatchPlacement::findStart(c.occupied, c.cell, c.channelsPerFixture, c.copies), c.expected)
            << c.what;
}

TEST(PatchPlacement, CellUnderThePointer)
{
    // 520 x 360: cells 32 x 11 inside the 4 px margin.
    const float w = PatchPlacement::cellWidth(520), h = PatchPlacement::cellHeight(360);
    // The margin is taken off both sides: (520 - 8) / 16 columns is 32, and (360 - 8) / 32 rows is
    // 11.
    EXPECT_FLOAT_EQ(w, 32.0f);
    EXPECT_FLOAT_EQ(h, 11.0f);
    struct Case
    {
        int x, y, expected;
    };
    // The cell is row * 16 + column, so x 100, y 26 gives 2 * 16 + 3 = 35. Positions before the
    // grid give cell 0, and those far beyond it give 512, one past the last cell, which findStart
    // accepts as a drop position.
    const Case cases[] = {
        {2, 2, 0}, // the margin belongs to the first cell
        {4 + 32 * 15 + 1, 5, 15},
        {100, 26, 35}, // column 3, row 2
        {4 + 32 * 15 + 31, 4 + 11 * 31 + 10, 511},
        {1000, 1000, 512}, // limited
        {-50, -50, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PatchPlacement::cellUnder(c.x, c.y, w, h), c.expected) << c.x << "," << c.y;
    // A grid smaller than a pixel per cell counts whole pixels: column 6, row 6.
    EXPECT_EQ(
        PatchPlacement::cellUnder(10, 10, PatchPlacement::cellWidth(20), PatchPlacement::cellHeight(30)),
        6 * 16 + 6);
}

TEST(PatchPlacement, CopyNames)
{
    // The index counts from 0 but the name counts from 1, and a single copy gets no number at all.
    EXPECT_EQ(PatchPlacement::copyName("Spot:Standard", 0, 1), "Spot:Standard");
    EXPECT_EQ(PatchPlacement::copyName("Spot:Standard", 0, 3), "Spot:Standard 1/3");
    EXPECT_EQ(PatchPlacement::copyName("Spot:Standard", 2, 3), "Spot:Standard 3/3");
}

TEST(PatchGridBlocks, WhichBlockEachCellDraws)
{
    using Cell = PatchGridBlocks::Cell;
    // A negative block means that the cell draws nothing, so its colour and label are then left
    // out of the comparison.
    auto same = [](const Cell& a, const Cell& b)
    { return a.block == b.block && (a.block < 0 || (a.colour == b.colour && a.labelled == b.labelled)); };
    struct Probe
    {
        int channel;
        Cell expected;
    };
    struct Case
    {
        const char* what;
        std::vector<int> starts, counts;
        std::vector<Probe> probes;
    };
    // The block is an index into starts, but the colour counts only blocks that are drawn: after a
    // dimmer with 0 channels, block 1 has colour 0. The label belongs to the block's own first
    // channel. With blocks at 0 to 9 and 5 to 14, the second is drawn from 10, so its first
    // channel is never its own and it stays unlabelled.
    const Case cases[] = {
        {"a 16-channel fixture, then one right after it",
         {0, 16},
         {16, 4},
         {{0, {0, 0, true}}, {15, {0, 0, false}}, {16, {1, 1, true}}, {19, {1, 1, false}}, {20, {}}}},
        {"an empty universe", {}, {}, {{0, {}}, {511, {}}}},
        {"a dimmer takes no cell; the block after it is the first drawn",
         {0, 2},
         {0, 4},
         {{0, {}}, {1, {}}, {2, {1, 0, true}}, {5, {1, 0, false}}}},
        {"overlapping: the second starts after the first ends, unlabelled",
         {0, 5},
         {10, 10},
         {{5, {0, 0, false}}, {9, {0, 0, false}}, {10, {1, 1, false}}, {14, {1, 1, false}}, {15, {}}}},
        {"a block inside an earlier one is passed over",
         {0, 2, 12},
         {10, 3, 2},
         {{3, {0, 0, false}}, {10, {}}, {12, {2, 1, true}}}},
        {"the last channels", {508}, {4}, {{507, {}}, {508, {0, 0, true}}, {511, {0, 0, false}}}},
        {"a dimmer not at channel 1 (patch 5 @ 1:10) takes no cell either",
         {9, 20},
         {0, 4},
         {{9, {}}, {10, {}}, {19, {}}, {20, {1, 0, true}}, {23, {1, 0, false}}, {24, {}}}},
    };
    for (const auto& c : cases)
    {
        const auto cells = PatchGridBlocks::walk(c.starts, c.counts);
        for (const auto& p : c.probes)
        {
            const auto& got = cells[(size_t)p.channel];
            EXPECT_TRUE(same(got, p.expected))
                << c.what << ": channel " << p.channel << " block " << got.block << " colour " << got.colour
                << " labelled " << got.labelled;
        }
    }
}

TEST(PatchAddressMove, MovesTheSelectionByTheFirstFixture)
{
    using Row = PatchAddressMove::Row;
    using Address = PatchAddressMove::Address;
    struct Case
    {
        const char* what;
        std::vector<Row> rows;
        int universe, channel;
        std::vector<Address> expected; // empty: refused
    };
    // The first row sets the distance and the others follow by the same amount, counted across
    // universes: 499 to 502 is 3, so 509 becomes 512, which is channel 0 of the next universe. A
    // fixture itself may not cross that border: 16 channels fit from 496 but not from 499. One row
    // that does not fit refuses the whole move, as when 100 + 404 = 504 leaves no room for 12
    // channels.
    const Case cases[] = {
        {"1:1 and 1:10 to 2:1", {{0, 0, 4}, {0, 9, 4}}, 2, 1, {{1, 0}, {1, 9}}},
        {"1:500 and 1:510 to 1:503 run on into universe 2",
         {{0, 499, 1}, {0, 509, 1}},
         1,
         503,
         {{0, 502}, {1, 0}}},
        {"an unpatched fixture moves to the typed address", {{-1, 0, 12}}, 3, 17, {{2, 16}}},
        {"a 16-channel fixture that just fits", {{0, 0, 16}}, 1, 497, {{0, 496}}},
        {"a dimmer at the last channel", {{0, 0, 0}}, 8, 512, {{7, 511}}},
        {"universe 9", {{0, 0, 1}}, 9, 1, {}},
        {"universe 0 (no number typed)", {{0, 0, 1}}, 0, 1, {}},
        {"channel 513", {{0, 0, 1}}, 1, 513, {}},
        {"channel 0", {{0, 0, 1}}, 1, 0, {}},
        {"a later fixture beyond universe 8", {{0, 0, 1}, {0, 511, 1}}, 8, 2, {}},
        {"a later fixture below channel 1", {{0, 10, 1}, {0, 0, 1}}, 1, 1, {}},
        {"a 16-channel fixture spilling past channel 512", {{0, 0, 16}}, 1, 500, {}},
        {"a later fixture spilling past the end of its universe", {{0, 0, 1}, {0, 100, 12}}, 1, 405, {}},
    };
    for (const auto& c : cases)
    {
        const auto moved = PatchAddressMove::move(c.rows, c.universe, c.channel);
        if (c.expected.empty())
        {
            EXPECT_FALSE(moved.has_value()) << c.what;
            continue;
        }
        // Has to come before the dereference below, which needs a value.
        ASSERT_TRUE(moved.has_value()) << c.what;
        EXPECT_EQ(*moved, c.expected) << c.what;
    }
}

TEST(PatchAddressMove, TypedNumbersAreTakenWholeWithinTheirRangeOrNotAtAll)
{
    using Read = std::optional<int> (*)(const juce::String&);
    // The lambdas capture nothing, so they convert to the plain function pointer in Read and let
    // readers with a second argument share one table with readDeviceNumber.
    const Read universe = [](const juce::String& t) { return PatchAddressMove::readUniverse(t, "1"); };
    const Read channel = [](const juce::String& t) { return PatchAddressMove::readChannel(t, "1"); };
    const Read device = PatchAddressMove::readDeviceNumber;
    struct Case
    {
        const char* field;
        Read read;
        const char* text;
        std::optional<int> expected;
    };
    // Surrounding spaces and a plus sign are accepted, but trailing letters refuse the text
    // instead of yielding its leading digits. The device limit is tried on both sides, and a
    // number too large for an int is refused as well.
    const Case cases[] = {
        {"universe", universe, "8", 8},
        {"universe", universe, "  3 ", 3},
        {"universe", universe, "+5", 5},
        {"universe", universe, "9", {}},
        {"universe", universe, "0", {}},
        {"universe", universe, "12abc", {}},
        {"universe", universe, "abc", {}},
        {"universe", universe, "", {}},
        {"universe", universe, "-", {}},
        {"universe", universe, " x1", {}},
        {"channel", channel, "512", 512},
        {"channel", channel, "513", {}},
        {"channel", channel, "1,5", {}},
        {"device", device, "7", 7},
        {"device", device, "1000000000", 1000000000},
        {"device", device, "1000000001", {}},
        {"device", device, "99999999999999", {}},
        {"device", device, "-3", {}},
        {"device", device, "7abc", {}},
    };
    for (const auto& c : cases)
    {
        // Empties the console first, so that a line left by an earlier case is not taken for this
        // one's refusal.
        takePendingConsoleText();
        EXPECT_EQ(c.read(c.text), c.expected) << c.field << " \"" << c.text << "\"";
        EXPECT_EQ(takePendingConsoleText().isEmpty(), c.expected.has_value())
            << c.field << " \"" << c.text << "\": a refusal has its console line, a number none";
    }
}
