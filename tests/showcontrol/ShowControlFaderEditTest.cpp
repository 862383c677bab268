#include "showcontrol/ShowControlTestSupport.h"

#include "database/ThingModel.h"
#include "support/ScriptedPrompts.h"

namespace
{
// The middle of the fader's right end, where no level bar or text is drawn at 0.
juce::Colour rightEndOf(juce::Component& c)
{
    juce::Image image(juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g(image);
    c.paintEntireComponent(g, true);
    return image.getPixelAt(c.getWidth() - 3, c.getHeight() / 2);
}

bool markedYellow(juce::Component& c)
{
    const auto p = rightEndOf(c);
    return p.getRed() > p.getBlue() + 60 && p.getGreen() > p.getBlue() + 60;
}
} // namespace

// A drag over the strip marks the fader under it and changes nothing the drag relies
// on: the text boxes of the faders (which carry the mouse of a drag begun on them)
// stay the same components, so the drop arrives, for a moved fader and a library item.
TEST_F(ShowControlShowTest, ADragOverTheFadersMarksTheTargetAndKeepsTheirTextBoxes)
{
    const int first = cell(0, lookOf(1, 200), -1, false);
    const int second = cell(1, lookOf(2, 100), -1, false);
    open();
    panel().setEditMode(true);
    auto& strip = panel().getFaders();
    auto* a = &fader(0);
    auto* b = &fader(1);
    const auto boxesA = a->getChildren(), boxesB = b->getChildren();
    ASSERT_FALSE(boxesA.isEmpty());
    auto over = [&](const char* description, juce::Component& target)
    {
        return juce::DragAndDropTarget::SourceDetails(
            description, a, strip.getLocalPoint(&target, target.getLocalBounds().getCentre()));
    };
    ASSERT_FALSE(markedYellow(*a));
    for (const char* description : {"Cue", "SCSlider"})
    {
        SCOPED_TRACE(description);
        strip.itemDragMove(over(description, *a)); // the drag starts over its own fader
        EXPECT_TRUE(markedYellow(*a));
        strip.itemDragMove(over(description, *b));
        EXPECT_FALSE(markedYellow(*a));
        EXPECT_TRUE(markedYellow(*b));
        EXPECT_EQ(a->getChildren(), boxesA);
        EXPECT_EQ(b->getChildren(), boxesB);
    }

    // The drop moves the fader to the other's place and takes the mark away.
    strip.itemDropped(over("SCSlider", *b));
    EXPECT_EQ(&fader(1), a);
    EXPECT_EQ(&fader(0), b);
    EXPECT_EQ(ShowControlModel(first).getIntField("PositionInGrid"), 1);
    EXPECT_EQ(ShowControlModel(second).getIntField("PositionInGrid"), 0);
    panel().setEditMode(false);
    EXPECT_FALSE(markedYellow(*a));
    EXPECT_FALSE(markedYellow(*b));
}

// A page's new name is all that changes: faders go on playing where they were.
TEST_F(ShowControlShowTest, RenamingAFaderPageKeepsItsFadersPlaying)
{
    ThingModel().saveThings("ShowControlSubmasters", {"2|2"});
    cell(0, lookOf(1, 200), -1, false);
    cell(3, lookOf(2, 180), -1, false); // on the second page
    open();
    auto& strip = panel().getFaders();
    ASSERT_EQ(strip.getPageCount(), 2);
    fader(0).setValue(128, juce::sendNotificationSync);
    fader(3).setValue(255, juce::sendNotificationSync);
    ASSERT_EQ(out(0), 100); // 200 at 128 × 257 / 65535
    ASSERT_EQ(out(1), 180);

    ScriptedPrompts prompts;
    prompts.queueTexts({"House"});
    strip.popupMenuClickOnTab(0, strip.getTabNames()[0]);
    ASSERT_EQ(prompts.count(), 1u);
    EXPECT_EQ(strip.getTabNames()[0], "House");
    EXPECT_EQ(ThingModel().getThingWithId("SubmasterTabName", 0), "House");
    EXPECT_EQ(fader(0).getValue(), 128.0);
    EXPECT_EQ(fader(0).getCompanion().getValue(), 128.0);
    EXPECT_EQ(fader(3).getValue(), 255.0);
    EXPECT_EQ(out(0), 100);
    EXPECT_EQ(out(1), 180);

    // The fader still answers its own movement.
    fader(0).setValue(0, juce::sendNotificationSync);
    EXPECT_EQ(out(0), 0);
}
