/*
 * Checks shared JUCE widgets by building them in memory and reading back their geometry, state and
 * callbacks. Toolbar layouts run through a helper that fills a fresh bar, sizes it and returns the
 * button bounds, which a table compares with expected rectangles. The other tests drive a widget
 * directly, through a colour change, destruction or a mouse wheel event. The global colour changed
 * along the way is put back before its test ends.
 */
#include "support/ShellTestSupport.h"
#include "ui/ColourScheme.h"
#include "ui/ColouredBox.h"
#include "ui/NewTalvoToolbar.h"
#include "ui/TalvoLookAndFeel.h"
#include "ui/TalvoTableListBox.h"
#include "ui/TalvoTreeView.h"

#include <gtest/gtest.h>

namespace
{
using R = juce::Rectangle<int>;

struct NullListener : juce::Button::Listener
{
    void buttonClicked(juce::Button*) override {}
};

std::vector<R> layOut(int width, int left, int right)
{
    // Declared before the bar, so it is destroyed after the bar that was handed its address.
    NullListener listener;
    NewTalvoToolbar bar;
    for (int i = 0; i < left; ++i)
        bar.addButton("L" + juce::String(i), &listener, false);
    for (int i = 0; i < right; ++i)
        bar.addButton("R" + juce::String(i), &listener, true);
    // JUCE calls resized() only when the size really changes, so a case of width 100 would match
    // the bar's starting 100 by 40 and trigger nothing here.
    bar.setSize(width, 40);
    std::vector<R> out;
    for (auto* b : bar.leftButtons)
        out.push_back(b->getBounds());
    for (auto* b : bar.rightButtons)
        out.push_back(b->getBounds());
    return out;
}
} // namespace

TEST(NewTalvoToolbar, LayoutTable)
{
    struct Case
    {
        const char* what;
        int width, left, right;
        std::vector<R> expected;
    };
    // Expected bounds list the left group first, then the right. Five buttons in 300 px get 60
    // each, 50 after a 10 px gap; in 40 px they get 8, less than the gap, so the width stops at 0.
    // In 500 px the share would leave 90, but buttons stay at 80 and the last one ends at 495, 5
    // px from the edge.
    const Case cases[] = {
        {"room enough",
         500,
         3,
         2,
         {{5, 5, 80, 30}, {95, 5, 80, 30}, {185, 5, 80, 30}, {325, 5, 80, 30}, {415, 5, 80, 30}}},
        {"narrow: buttons shrink",
         300,
         3,
         2,
         {{5, 5, 50, 30}, {65, 5, 50, 30}, {125, 5, 50, 30}, {185, 5, 50, 30}, {245, 5, 50, 30}}},
        {"no buttons", 300, 0, 0, {}},
        {"under 10 px per button: zero width",
         40,
         4,
         1,
         {{5, 5, 0, 30}, {15, 5, 0, 30}, {25, 5, 0, 30}, {35, 5, 0, 30}, {35, 5, 0, 30}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(layOut(c.width, c.left, c.right), c.expected);
    }
}

TEST(NewTalvoToolbar, ButtonsListenersAndSchemeChange)
{
    TempShellHome home; // the look and feel reads the settings file
    NullListener a, b;
    NewTalvoToolbar bar;
    EXPECT_EQ(bar.getBounds(), R(0, 0, 100, 40));
    auto* edit = bar.addButton("edit", &a, false);
    bar.addButton("delete", &b, true);
    EXPECT_EQ(edit->getName(), "edit");
    EXPECT_EQ(edit->getButtonText(), "edit");
    EXPECT_TRUE(edit->getTooltip().isEmpty());
    EXPECT_EQ(bar.listeners.size(), 2);
    EXPECT_EQ(bar.getNumChildComponents(), 2);

    const auto before = darkerColour;
    darkerColour = juce::Colour(0xff102030);
    loadLookAndFeel(); // tells every component its look and feel changed
    // The bar has no parent and was never put on the desktop, so it is notified directly.
    bar.sendLookAndFeelChange();
    EXPECT_EQ(bar.colour, juce::Colour(0xff102030));
    darkerColour = before;
    deleteLookAndFeel();
}

TEST(SharedWidgets, ColouredBoxOwnsItsChildren)
{
    struct Child : juce::Component
    {
        explicit Child(int& count) : count(count) {}
        ~Child() override { ++count; }
        int& count;
    };
    // Declared outside the block because the children still write to it while the box is being
    // destroyed.
    int deleted = 0;
    {
        ColouredBox box(juce::Colours::red);
        EXPECT_EQ(box.getName(), "ColouredBox");
        box.addAndMakeVisible(new Child(deleted));
        auto* inner = new ColouredBox(juce::Colours::blue);
        inner->addAndMakeVisible(new Child(deleted));
        box.addAndMakeVisible(inner);
        box.setSize(20, 10);
        const auto image = box.createComponentSnapshot(box.getLocalBounds());
        EXPECT_EQ(image.getPixelAt(2, 2).getARGB(), juce::Colours::red.getARGB());
    }
    // One child sat directly in the box, the other in the nested box, so a count of 2 needs
    // deletion at both levels.
    EXPECT_EQ(deleted, 2);
    ColouredViewport viewport(juce::Colours::green);
    EXPECT_EQ(viewport.getName(), "ColouredViewport");
}

TEST(SharedWidgets, TableListBoxHandsWheelToListener)
{
    struct Recorder : TalvoTableListBoxListener
    {
        void boxScrolled(float delta) override { deltas.push_back(delta); }
        std::vector<float> deltas;
    } recorder;
    TalvoTableListBox box("cues", nullptr);
    EXPECT_EQ(box.getHeader().getHeight(), 18);
    EXPECT_EQ(box.getOutlineThickness(), 1);

    juce::MouseWheelDetails wheel{};
    wheel.deltaY = -0.25f;
    const auto now = juce::Time::getCurrentTime();
    const juce::MouseEvent event(juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 1.0f, 0.0f, 0.0f,
                                 0.0f, 0.0f, &box, &box, now, {}, now, 1, false);
    box.mouseWheelMove(event, wheel); // no listener: nothing
    box.listener = &recorder;
    box.mouseWheelMove(event, wheel);
    // Stops the test here on a wrong count, before deltas[0] is read.
    ASSERT_EQ(recorder.deltas.size(), 1u);
    EXPECT_FLOAT_EQ(recorder.deltas[0], -0.25f);
}

TEST(SharedWidgets, TreeItemDefaults)
{
    struct Item : TalvoTreeItem
    {
        // Pure virtual in juce::TreeViewItem, so the item needs it to be instantiated.
        bool mightContainSubItems() override { return false; }
    } item;
    EXPECT_EQ(item.text, "TalvoTreeItem");
    EXPECT_EQ(item.getItemHeight(), 16);
    TalvoTreeView tree;
    EXPECT_TRUE(tree.areOpenCloseButtonsVisible());
}
