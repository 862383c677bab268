#include "windows/PlanOverlay.h"
#include "support/PixelDiff.h"

#include "ui/ColourScheme.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

namespace
{
using Marks = std::vector<PlanOverlay::Mark>;

// Three icons in a row whose name boxes overlap their neighbours', one selected,
// and one far off to the lower right.
Marks row()
{
    return {{40, 60, 35, 35, 1, "Device 1", false},
            {110, 60, 35, 35, 2, "Device 2", true},
            {180, 60, 35, 35, 3, "Device 3", false},
            {700, 500, 35, 35, 4, "Far", false}};
}

} // namespace

// An overlay kept and drawn again only where marks changed must hold the same
// pixels as one drawn afresh, neighbours' overlapping names included, and must not
// be drawn again where nothing changed.
TEST(PlanOverlay, DrawnAgainWhereMarksChangedItMatchesAFreshOne)
{
    using Change = std::function<void(Marks&)>;
    const struct
    {
        const char* what;
        Change change;
    } cases[] = {
        {"another icon selected",
         [](Marks& m)
         {
             m[1].selected = false;
             m[0].selected = true;
         }},
        {"selection cleared", [](Marks& m) { m[1].selected = false; }},
        {"an icon moved over its neighbour",
         [](Marks& m)
         {
             m[0].x = 150;
             m[0].y = 75;
         }},
        {"a longer name", [](Marks& m) { m[2].name = "A name far longer than its box can hold"; }},
        {"another number", [](Marks& m) { m[1].deviceNumber = 512; }},
    };
    for (const float zoom : {0.3f, 0.7f, 1.0f, 2.0f})
        for (const auto& c : cases)
        {
            SCOPED_TRACE(juce::String(c.what) + " at zoom " + juce::String(zoom));
            const int w = (int)(800 * zoom), h = (int)(600 * zoom);
            PlanOverlay kept;
            bool isNew = false;
            EXPECT_TRUE(kept.update(row(), zoom, w, h, isNew).isEmpty());
            EXPECT_TRUE(isNew);
            const auto image = kept.getImage();

            auto marks = row();
            c.change(marks);
            const auto area = kept.update(marks, zoom, w, h, isNew);
            EXPECT_FALSE(isNew);
            EXPECT_EQ(kept.getImage(), image) << "the image is kept";
            EXPECT_FALSE(area.isEmpty());
            const auto far = PlanOverlay::areaOf(row()[3], zoom);
            EXPECT_FALSE(area.intersectsRectangle(far)) << "the far icon is left alone";

            PlanOverlay fresh;
            (void)fresh.update(marks, zoom, w, h, isNew);
            EXPECT_EQ(differingPixels(kept.getImage(), fresh.getImage()), 0);

            EXPECT_TRUE(kept.update(marks, zoom, w, h, isNew).isEmpty()) << "nothing changed";
            EXPECT_FALSE(isNew);
        }

    // A new size, zoom or number of icons draws it afresh.
    PlanOverlay overlay;
    bool isNew = false;
    (void)overlay.update(row(), 1.0f, 800, 600, isNew);
    for (const auto& [marks, zoom, w] :
         {std::tuple{row(), 1.0f, 900}, {row(), 0.5f, 900}, {Marks{}, 0.5f, 900}})
    {
        (void)overlay.update(marks, zoom, w, 600, isNew);
        EXPECT_TRUE(isNew);
    }

    // Another font size (set in the preferences) changes every name, not only
    // those of the marks that changed.
    const float savedSize = defFontSz;
    PlanOverlay kept;
    (void)kept.update(row(), 1.0f, 800, 600, isNew);
    defFontSz = savedSize + 6.0f;
    auto marks = row();
    marks[0].selected = true;
    (void)kept.update(marks, 1.0f, 800, 600, isNew);
    PlanOverlay fresh;
    (void)fresh.update(marks, 1.0f, 800, 600, isNew);
    defFontSz = savedSize;
    EXPECT_EQ(differingPixels(kept.getImage(), fresh.getImage()), 0);
}
