#include "windows/DeviceGridLayout.h"
#include "windows/DeviceIcon.h"
#include "windows/PhysicalLayout.h"

#include <gtest/gtest.h>

using Point = juce::Point<int>;
using Rect = juce::Rectangle<int>;

TEST(DeviceGridLayout, RowsBreakAtTheRowLengthAndAtNumberingJumps)
{
    std::vector<unsigned> twelve;
    for (unsigned d = 1; d <= 12; ++d)
        twelve.push_back(d);
    // 220 wide: (220 - 20) / 10 = 20 per cell; two rows in 130: (130 - 20) / 2 = 55.
    const auto cells = DeviceGridLayout::layout(twelve, 10, 220, 130);
    ASSERT_EQ(cells.size(), 12u);
    EXPECT_EQ(cells[0], Rect(10, 10, 19, 54));
    EXPECT_EQ(cells[9], Rect(190, 10, 19, 54));
    EXPECT_EQ(cells[10], Rect(10, 65, 19, 54));
    EXPECT_EQ(cells[11], Rect(30, 65, 19, 54));

    // 1, 2, 3 | 10, 11: one gap, two rows of (150 - 10 - 20) / 2 = 60 with a band of 10.
    const auto gapped = DeviceGridLayout::layout({1, 2, 3, 10, 11}, 10, 220, 150);
    EXPECT_EQ(gapped[2], Rect(50, 10, 19, 59));
    EXPECT_EQ(gapped[3], Rect(10, 80, 19, 59));
    EXPECT_EQ(gapped[4], Rect(30, 80, 19, 59));
}

TEST(DeviceGridLayout, StoredRowLengthIsBounded)
{
    struct Case
    {
        int stored, used;
    };
    for (const auto c :
         {Case{0, 2}, Case{-5, 2}, Case{1, 2}, Case{2, 2}, Case{17, 17}, Case{50, 50}, Case{51, 50}})
        EXPECT_EQ(DeviceGridLayout::cellsPerRow(c.stored), c.used) << c.stored;
    // Even an unchecked 0 lays out without dividing by it.
    const auto cells = DeviceGridLayout::layout({1, 2, 3}, 0, 220, 130);
    EXPECT_EQ(cells.size(), 3u);
}

TEST(DeviceGridLayout, HitsAndLassoIncludeEdges)
{
    const std::vector<Rect> cells{{10, 10, 19, 54}, {30, 10, 19, 54}};
    EXPECT_EQ(DeviceGridLayout::hitTest(cells, {29, 64}), 0);
    EXPECT_EQ(DeviceGridLayout::hitTest(cells, {30, 10}), 1);
    EXPECT_EQ(DeviceGridLayout::hitTest(cells, {5, 5}), -1);
    // Drawn right to left, the same lasso.
    EXPECT_EQ(DeviceGridLayout::lassoBetween({40, 70}, {29, 5}), Rect(29, 5, 11, 65));
    EXPECT_TRUE(DeviceGridLayout::touches(cells[0], {29, 64, 3, 3})); // corner to corner
    EXPECT_FALSE(DeviceGridLayout::touches(cells[0], {30, 65, 3, 3}));
}

TEST(PhysicalLayout, ArrangementsFollowTheSelectionOrder)
{
    // Devices 5, 2, 9 selected in that order; minX 100, minY 60.
    const std::vector<Point> three{{300, 60}, {100, 200}, {150, 90}};
    EXPECT_EQ(PhysicalLayout::arrange(PhysicalLayout::Arrangement::horizontalLine, three, 1.0f),
              (std::vector<Point>{{140, 60}, {180, 60}, {220, 60}}));
    EXPECT_EQ(PhysicalLayout::arrange(PhysicalLayout::Arrangement::verticalLine, three, 1.0f),
              (std::vector<Point>{{100, 110}, {100, 160}, {100, 210}}));

    const std::vector<Point> five{{100, 60}, {400, 400}, {200, 300}, {150, 80}, {120, 90}};
    EXPECT_EQ(PhysicalLayout::arrange(PhysicalLayout::Arrangement::gridByRows, five, 1.0f),
              (std::vector<Point>{{100, 60}, {140, 60}, {180, 60}, {100, 110}, {140, 110}}));
    EXPECT_EQ(PhysicalLayout::arrange(PhysicalLayout::Arrangement::gridByColumns, five, 1.0f),
              (std::vector<Point>{{100, 60}, {100, 110}, {100, 160}, {140, 60}, {140, 110}}));
    const std::vector<Point> four(five.begin(), five.begin() + 4);
    EXPECT_EQ(PhysicalLayout::arrange(PhysicalLayout::Arrangement::gridByRows, four, 1.0f)[2],
              Point(100, 110));

    // At zoom 0.5 a line is 40 pixels apart on screen: 80 plan units.
    const auto half = PhysicalLayout::arrange(PhysicalLayout::Arrangement::horizontalLine, three, 0.5f);
    EXPECT_EQ(half[1].x - half[0].x, 80);
    EXPECT_EQ(half[0], Point(180, 60)); // minX 50 px + 40 px = 90 px
}

TEST(PhysicalLayout, CircleAroundTheFirstIcon)
{
    // The farthest of the others is 100 px right of the first: R = 50, centre 50 below it.
    const std::vector<Point> four{{200, 100}, {300, 100}, {250, 150}, {220, 120}};
    const auto circle = PhysicalLayout::arrange(PhysicalLayout::Arrangement::circle, four, 1.0f);
    EXPECT_EQ(circle[0], Point(200, 100));
    EXPECT_NEAR(circle[1].x, 250, 1);
    EXPECT_NEAR(circle[1].y, 150, 1);
    EXPECT_NEAR(circle[2].x, 200, 1);
    EXPECT_NEAR(circle[2].y, 200, 1);
    EXPECT_NEAR(circle[3].x, 150, 1);
    EXPECT_NEAR(circle[3].y, 150, 1);

    // Everything above and left of the first: R = 0, all on the first.
    const std::vector<Point> behind{{200, 100}, {50, 20}, {100, 90}};
    for (auto p : PhysicalLayout::arrange(PhysicalLayout::Arrangement::circle, behind, 1.0f))
        EXPECT_EQ(p, Point(200, 100));
    // Fewer than two: unchanged.
    EXPECT_EQ(PhysicalLayout::arrange(PhysicalLayout::Arrangement::circle, {{7, 8}}, 1.0f),
              (std::vector<Point>{{7, 8}}));
}

TEST(PhysicalLayout, DragMovesByThePointerDistanceInPlanUnits)
{
    const std::vector<Point> origins{{100, 100}, {300, 50}, {500, 500}};
    const std::vector<bool> selected{true, true, false};
    struct Case
    {
        float zoom;
        Point move;
        std::vector<Point> expected;
    };
    const Case cases[] = {
        {1.0f, {30, 20}, {{130, 120}, {330, 70}, {500, 500}}},
        // 40 pixels at half size is 80 plan units, at double size 20.
        {0.5f, {40, -10}, {{180, 80}, {380, 30}, {500, 500}}},
        {2.0f, {40, 10}, {{120, 105}, {320, 55}, {500, 500}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PhysicalLayout::dragPositions(origins, selected, c.move, c.zoom), c.expected) << c.zoom;
}

TEST(PhysicalLayout, DragClampsAtTenAndLaterIconsMoveLess)
{
    // Icon 0 would reach y = -40: the offset is raised to -40 for it and icon 1;
    // icon 1 would go to x = 0 and raises dx for itself and icon 2.
    const std::vector<Point> origins{{100, 50}, {60, 200}, {400, 400}};
    const auto moved = PhysicalLayout::dragPositions(origins, {true, true, true}, {-60, -90}, 1.0f);
    EXPECT_EQ(moved[0], Point(40, 10));
    EXPECT_EQ(moved[1], Point(10, 160));
    EXPECT_EQ(moved[2], Point(350, 360));
}

TEST(PhysicalLayout, DragAndArrangementsStayOnThePlan)
{
    // Icon 0 would reach x = 4100: the offset is cut to 100 for it and icon 1.
    const std::vector<Point> origins{{3900, 50}, {60, 3990}};
    const auto moved = PhysicalLayout::dragPositions(origins, {true, true}, {200, 30}, 1.0f);
    EXPECT_EQ(moved[0], Point(4000, 80));
    EXPECT_EQ(moved[1], Point(160, 4000));

    // A line of 101 icons from x = 10 would end at 4050.
    const std::vector<Point> line(101, Point(10, 10));
    const auto arranged = PhysicalLayout::arrange(PhysicalLayout::Arrangement::horizontalLine, line, 1.0f);
    EXPECT_EQ(arranged[98], Point(3970, 10));
    EXPECT_EQ(arranged[99], Point(4000, 10));
    EXPECT_EQ(arranged[100], Point(4000, 10));
}

TEST(PhysicalLayout, ScrollKeepsMovedIconsVisible)
{
    const Rect visible(100, 50, 400, 300);
    EXPECT_EQ(PhysicalLayout::scrollTarget(visible, 450, 560, 100, 150), Point(160, 50));
    EXPECT_EQ(PhysicalLayout::scrollTarget(visible, 80, 120, 20, 80), Point(80, 20));
    EXPECT_EQ(PhysicalLayout::scrollTarget(visible, 100000, 0, 100000, 0), Point(100, 50));
}

TEST(PhysicalLayout, PlanSizeHoldsTheFarthestIconAndNeverShrinksBelowTheViewport)
{
    // Icon at (1000, 800), label 100 wide: right = max(1035, 1000 + 17 + 50) = 1067, bottom 800 + 48.
    EXPECT_EQ(PhysicalLayout::planSize({{1000, 800}}, {100}, 1.0f, {300, 200}), Point(1077, 858));
    EXPECT_EQ(PhysicalLayout::planSize({{1000, 800}}, {100}, 0.5f, {300, 200}), Point(543, 434));
    EXPECT_EQ(PhysicalLayout::planSize({}, {}, 1.0f, {300, 200}), Point(300, 200));
    // Zoom 0.5: (100, 100) is drawn at (50, 50), 17 x 17.
    EXPECT_EQ(PhysicalLayout::viewBounds({100, 100}, 0.5f), Rect(50, 50, 17, 17));
    EXPECT_TRUE(PhysicalLayout::hits({100, 100}, 0.5f, {67, 67}));
    EXPECT_FALSE(PhysicalLayout::hits({100, 100}, 0.5f, {68, 50}));
}

TEST(DeviceIcon, LayoutRecords)
{
    DeviceIcon icon;
    icon.patchedFixtureId = 12;
    icon.x = 105;
    icon.y = 60;
    EXPECT_EQ(icon.toRecord(), "12|105|60|255|255|255|0|0|10");
    icon.x = -4;
    icon.direction = 90;
    icon.power = 300;
    EXPECT_EQ(icon.toRecord(), "12|-4|60|255|255|255|90|300|10");

    struct Case
    {
        const char* row;
        int x, y, red, power;
    };
    const Case cases[] = {
        {"7|12|105|60", 105, 60, 255, 0},               // position only
        {"7|12|1|2|10|20|30|45|500|25", 1, 2, 10, 500}, // everything
        {"7|12|1|2|10|20|30|45|500", 1, 2, 255, 0},     // one field short: position only
        {"7|12|-3|2|x|20|30|45|500|25", -3, 2, 255, 0}, // stops at the first non-number
        {"7|12|99", 5, 25, 255, 0},                     // too short: ignored
        // Values a show file can hold but the plan cannot draw are held to its limits.
        {"7|12|999999999|-999999999", 4000, -4000, 255, 0},
        {"7|12|1|2|10|20|30|45|999999999|25", 1, 2, 10, 1000},
        {"7|12|1|2|10|20|30|45|-5|25", 1, 2, 10, 0},
    };
    for (const auto& c : cases)
    {
        DeviceIcon i;
        i.patchedFixtureId = 12;
        i.applyRow(DeviceIcon::parseRow(c.row));
        EXPECT_EQ(i.x, c.x) << c.row;
        EXPECT_EQ(i.y, c.y) << c.row;
        EXPECT_EQ(i.red, c.red) << c.row;
        EXPECT_EQ(i.power, c.power) << c.row;
    }
}
