#include "programmer/RecorderRows.h"
#include "rendering/RenderTestSupport.h"

namespace
{
class RecorderRowsTest : public RenderTest
{
};
} // namespace

// Palette rows first, then the tweaks in their drawing order, with the texts of
// both columns.
TEST_F(RecorderRowsTest, ListsPalettesThenTweaksWithTheirTexts)
{
    for (int d = 1; d <= 4; ++d)
        patch(dimmer8, 0, d - 1, d);
    patch(rgb7, 0, 20, 5);
    LookModel red = look(true);
    red.setStringField("Name", "Red");
    LookModel l = look();
    l.addPaletteToLook(red.id, 0, -1);
    l.addPaletteToLook(red.id, group({1, 2, 3, 4}, false), -1);
    // Written last but sorted first.
    values(l, group({5}, false), {{-1, 255}, {1, 128}, {3, 0}, {20, 10}}, -1);
    effect(l, group({1, 2}), "/Chase.py", {}, 0);

    const auto rows = RecorderRows::read(l.id);
    EXPECT_EQ(rows.numPaletteRows, 2);
    ASSERT_EQ(rows.rows.size(), 4u);
    EXPECT_TRUE(rows.rows[0].isPalette);
    EXPECT_EQ(rows.rows[0].selection, "Palette 'Red'");
    EXPECT_EQ(rows.rows[0].action, "Apply entire palette");
    EXPECT_EQ(rows.rows[1].action, "Only apply to devices '1/4'");
    EXPECT_FALSE(rows.rows[2].isPalette);
    EXPECT_EQ(rows.rows[2].selection, "Group 1");
    EXPECT_EQ(rows.rows[2].action, "Effect=FX");
    EXPECT_EQ(rows.rows[3].selection, "5");
    // The dimmer under -1, the channels by their short names (offset 1 is the second
    // channel, "R"), and a channel the fixture lacks as UNKNOWN.
    EXPECT_EQ(rows.rows[3].action, "Dimmer=100% R=50% B=0% UNKNOWN=4% ");
    EXPECT_EQ(rows.rows[2].id, l.getTweaks()[0].id);
}

TEST_F(RecorderRowsTest, AnEmptyLookHasNoRows)
{
    const auto rows = RecorderRows::read(look().id);
    EXPECT_TRUE(rows.rows.empty());
    EXPECT_EQ(rows.numPaletteRows, 0);
}

TEST(RecorderRows, PercentagesAreRounded)
{
    const std::pair<int, const char*> cases[] = {
        {0, "0%"}, {1, "0%"}, {3, "1%"}, {128, "50%"}, {255, "100%"}};
    for (auto [value, text] : cases)
        EXPECT_EQ(RecorderRows::percentText(value), text) << value;
}

TEST(RecorderRows, MovingAnEntryKeepsTheOthersInOrder)
{
    struct Case
    {
        int from, before;
        std::vector<int> expected;
    };
    const std::vector<int> ids = {10, 11, 12, 13};
    const Case cases[] = {
        {3, 0, {13, 10, 11, 12}}, // to the front
        {0, 4, {11, 12, 13, 10}}, // to the end
        {0, 2, {11, 10, 12, 13}}, // down: lands before the old third
        {2, 1, {10, 12, 11, 13}}, // up
        {1, 1, {10, 11, 12, 13}}, // onto itself
        {1, 2, {10, 11, 12, 13}}, // just below itself
    };
    for (const auto& c : cases)
        EXPECT_EQ(RecorderRows::moveEntry(ids, c.from, c.before), c.expected) << c.from << " -> " << c.before;
}
