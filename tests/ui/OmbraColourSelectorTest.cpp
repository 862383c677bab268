/*
 * Tests a colour model, the picker built on it, and the reading of typed slider text. The model
 * tests set eight components at once and check which triple is kept, what colour and preview
 * follow, and how mouse positions, slider levels and window sizes are turned into values. The
 * picker tests drive the sliders and mouse handlers directly and count change messages, which
 * arrive asynchronously, so the message loop has to be pumped before a count means anything. The
 * text tests compare the value read with the level held before, and use the pending console text
 * to tell a refusal from an accepted number.
 */
#include "ui/OmbraColourSelector.h"
#include "base/TermMsg.h"
#include "support/TestSupport.h"
#include "ui/SliderTextBox.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
// The fields stand in the argument order of setCurrentColour. The fourth value is amber, not
// alpha: raising it alone changes the preview mix but not the colour.
struct Eight
{
    juce::uint8 r, g, b, a, w, c, m, y;
};

// Applies the components and checks the returned change flag in one call, so the model is altered
// even when no change is expected.
void set(OmbraColourModel& model, const Eight& e, bool expectChange)
{
    EXPECT_EQ(model.setCurrentColour(e.r, e.g, e.b, e.a, e.w, e.c, e.m, e.y), expectChange);
}

class ChangeCounter : public juce::ChangeListener
{
public:
    // Counts deliveries, not changes: JUCE merges change messages still waiting for the message
    // loop into one callback.
    void changeListenerCallback(juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

// Builds a left-over-free event for calling a mouse handler directly, without a window or a real
// press. The position is relative to the component and may lie outside it, which the clamping
// checks rely on; it also serves as the mouse-down position.
juce::MouseEvent pointerAt(juce::Component& c, juce::Point<float> p)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    return juce::MouseEvent(source, p, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, juce::Time::getCurrentTime(),
                            p, juce::Time::getCurrentTime(), 1, false);
}
} // namespace

// A fresh model is white although its components are all 0, which as RGB would be black. Colour
// and components agree only once something has been set.
TEST(OmbraColourModel, StartsWhiteWithAllComponentsZero)
{
    OmbraColourModel model(false, true, true);
    EXPECT_EQ(model.colour.getARGB(), 0xffffffffu);
    EXPECT_EQ(model.h, 0.0f);
    EXPECT_EQ(model.s, 0.0f);
    EXPECT_EQ(model.v, 1.0f);
    for (auto c : {model.red, model.green, model.blue, model.amber, model.white, model.cyan, model.magenta,
                   model.yellow})
        EXPECT_EQ(c, 0);

    OmbraColourSelector picker(14, false, true, true, 4, 7);
    EXPECT_EQ(picker.getCurrentColour().getARGB(), 0xffffffffu);
    EXPECT_EQ(picker.getRed(), 0);
}

// Each case sets two colours in a row. A second set that differs only in the triple of the other
// mode must return false and leave the model as it was.
TEST(OmbraColourModel, SetCurrentColourComparesOnlyTheCurrentModeTripleAmberAndWhite)
{
    struct Case
    {
        const char* what;
        bool cmy;
        Eight first, second;
        bool secondChanges;
    };
    const Case cases[] = {
        {"same RGB again", false, {10, 20, 30, 1, 2, 0, 0, 0}, {10, 20, 30, 1, 2, 0, 0, 0}, false},
        {"only CMY differs in RGB mode",
         false,
         {10, 20, 30, 1, 2, 0, 0, 0},
         {10, 20, 30, 1, 2, 9, 9, 9},
         false},
        {"only RGB differs in CMY mode", true, {0, 0, 0, 0, 0, 5, 6, 7}, {9, 9, 9, 0, 0, 5, 6, 7}, false},
        {"white differs", false, {10, 20, 30, 1, 2, 0, 0, 0}, {10, 20, 30, 1, 3, 0, 0, 0}, true},
        {"blue differs", false, {10, 20, 30, 1, 2, 0, 0, 0}, {10, 20, 31, 1, 2, 0, 0, 0}, true},
        {"yellow differs in CMY mode", true, {0, 0, 0, 0, 0, 5, 6, 7}, {0, 0, 0, 0, 0, 5, 6, 8}, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new model for each case, so the first set is compared with the initial zeros and
        // always counts as a change.
        OmbraColourModel model(c.cmy, true, true);
        set(model, c.first, true);
        const auto before = model.colour;
        set(model, c.second, c.secondChanges);
        if (!c.secondChanges)
        {
            EXPECT_EQ(model.colour, before);
            // The ignored values must not slip in either: after 9, 9, 9 is passed for CMY in RGB
            // mode, cyan is still 0.
            EXPECT_EQ(model.cyan, c.first.c);
            EXPECT_EQ(model.red, c.first.r);
        }
    }
}

// In CMY mode the colour is the complement of the triple: cyan 255 gives red 255 - 255 = 0 with
// green and blue at 255. The RGB values passed along (10, 20, 30) are not stored.
TEST(OmbraColourModel, CmyModeSetsColourFromCmyAndKeepsRgb)
{
    OmbraColourModel model(true, false, false);
    set(model, {10, 20, 30, 0, 0, 255, 0, 0}, true);
    EXPECT_EQ(model.colour.getARGB(), 0xff00ffffu);
    EXPECT_EQ(model.red, 0);
    EXPECT_EQ(model.green, 0);
    EXPECT_EQ(model.blue, 0);
    // Pure cyan lies at 180 of 360 degrees, hence 0.5.
    EXPECT_NEAR(model.h, 0.5f, 1e-6);
    EXPECT_EQ(model.s, 1.0f);
    EXPECT_EQ(model.v, 1.0f);
}

TEST(OmbraColourModel, AmberAloneChangesPreviewButNotColour)
{
    OmbraColourModel model(false, true, false);
    set(model, {100, 0, 0, 0, 0, 0, 0, 0}, true);
    const auto colour = model.colour;
    const float h = model.h, s = model.s, v = model.v;
    set(model, {100, 0, 0, 40, 0, 0, 0, 0}, true);
    EXPECT_EQ(model.colour, colour);
    EXPECT_EQ(model.h, h);
    EXPECT_EQ(model.s, s);
    EXPECT_EQ(model.v, v);
    // Amber 40 adds 40 to red (100 + 40 = 140) and three quarters of itself to green (30), and
    // nothing to blue.
    EXPECT_EQ(model.previewColour(), juce::Colour((juce::uint8)140, (juce::uint8)30, (juce::uint8)0));
}

TEST(OmbraColourModel, PreviewMixesAmberAndWhiteAndScalesDown)
{
    struct Case
    {
        bool cmy;
        Eight e;
        juce::uint8 r, g, b;
    };
    // In the first row red sums to 255 + 255 + 255 = 765, green to 191 + 255 = 446 and blue to
    // 255. The largest sum is brought down to 255, so all are divided by 3, giving 255, 148 and 85
    // with fractions cut off. Sums that already fit are not scaled, as the other rows show.
    const Case cases[] = {
        {false, {255, 0, 0, 255, 255, 0, 0, 0}, 255, 148, 85},
        {false, {10, 20, 30, 0, 0, 0, 0, 0}, 10, 20, 30},
        {false, {0, 0, 0, 0, 100, 0, 0, 0}, 100, 100, 100},
        {true, {0, 0, 0, 0, 0, 255, 55, 0}, 0, 200, 255},
    };
    for (const auto& c : cases)
    {
        OmbraColourModel model(c.cmy, true, true);
        set(model, c.e, true);
        const auto p = model.previewColour();
        EXPECT_EQ(p.getRed(), c.r);
        EXPECT_EQ(p.getGreen(), c.g);
        EXPECT_EQ(p.getBlue(), c.b);
        EXPECT_EQ(p.getAlpha(), 0xff);
    }
}

// Unlike setCurrentColour, picking by hue or by saturation and brightness fills the RGB and CMY
// triples together, whatever the mode. Both setters return false when nothing moves.
TEST(OmbraColourModel, HueAndColourSpaceSetBothTriples)
{
    OmbraColourModel model(false, false, false);
    set(model, {255, 0, 0, 0, 0, 0, 0, 0}, true);
    // Pure red already has hue 0.
    EXPECT_FALSE(model.setHue(0.0f));
    EXPECT_TRUE(model.setHue(1.0f / 3.0f));
    EXPECT_EQ(model.colour.getARGB(), 0xff00ff00u);
    EXPECT_EQ(model.green, 255);
    EXPECT_EQ(model.cyan, 255);
    EXPECT_EQ(model.magenta, 0);
    EXPECT_TRUE(model.setSaturationBrightness(0.0f, 0.5f));
    // Half brightness without saturation is 127.5, rounded up to 128; yellow is the complement,
    // 255 - 128 = 127.
    EXPECT_EQ(model.red, 128);
    EXPECT_EQ(model.yellow, 127);
    EXPECT_FALSE(model.setSaturationBrightness(0.0f, 0.5f));

    EXPECT_EQ(OmbraColourModel::hueFromMouse(-30.0f, 7, 207), 0.0f);
    EXPECT_EQ(OmbraColourModel::hueFromMouse(500.0f, 7, 207), 1.0f);
    // The margin of 7 is taken off both ends: (107 - 7) / (214 - 14) = 0.5. Positions beyond the
    // ends are held to 0 and 1, as above.
    EXPECT_EQ(OmbraColourModel::hueFromMouse(107.0f, 7, 214), 0.5f);
}

// Slider numbers are positions, not fixed components: without amber, slider 3 is white. A number
// past the last slider replaces nothing, and amber keeps its level even where it has no slider.
TEST(OmbraColourModel, EachSliderWritesItsOwnComponent)
{
    struct Case
    {
        bool cmy, amber, white;
        int slider;
        std::array<int, 8> out; // red, green, blue, amber, white, cyan, magenta, yellow
    };
    // The current mode keeps its triple, amber and white; the other triple stays 0.
    // Each slider's value (300, limited to 255) replaces one component.
    const Case cases[] = {
        {true, true, true, 0, {0, 0, 0, 4, 5, 255, 7, 8}},
        {true, true, true, 1, {0, 0, 0, 4, 5, 6, 255, 8}},
        {true, true, true, 2, {0, 0, 0, 4, 5, 6, 7, 255}},
        {true, true, true, 3, {0, 0, 0, 255, 5, 6, 7, 8}},
        {true, true, true, 4, {0, 0, 0, 4, 255, 6, 7, 8}},
        {true, true, true, 5, {0, 0, 0, 4, 5, 6, 7, 8}},
        {false, false, true, 1, {1, 255, 3, 4, 5, 0, 0, 0}},
        {false, false, true, 3, {1, 2, 3, 4, 255, 0, 0, 0}},
        {false, false, true, 4, {1, 2, 3, 4, 5, 0, 0, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "cmy " << c.cmy << " slider " << c.slider);
        OmbraColourModel model(c.cmy, c.amber, c.white);
        // Eight different values, so a component written to the wrong place shows up.
        model.setCurrentColour(1, 2, 3, 4, 5, 6, 7, 8);
        juce::uint8 out[8] = {};
        model.applySliderValue(c.slider, 300.0, out);
        for (size_t i = 0; i < 8; ++i)
            EXPECT_EQ(out[i], c.out[i]) << "component " << i;
    }
}

TEST(OmbraColourModel, SliderTextAndParsing)
{
    // The shown level is cut, not rounded: 128.7 reads 128.
    EXPECT_EQ(OmbraColourModel::sliderText("Red", 128.7), "Red:128");
    // A number, alone or after the name the red field shows; anything else is no value,
    // and neither is a fraction: the slider keeps its level. A number outside 0 to 255
    // is held to the nearer end, as the slider holds any value.
    const std::pair<const char*, std::optional<double>> typed[] = {
        {"200", 200.0}, {"Red:200", 200.0}, {" red : 7 ", 7.0}, {"255", 255.0}, {"0", 0.0},
        {"-5", 0.0},    {"256", 255.0},     {"1,5", {}},        {" 17x", {}},   {"Red:", {}},
        {"abc", {}},    {"Red:200:3", {}},  {"Blue:90", {}},    {"", {}},       {"12 3", {}},
    };
    OmbraColourComponentSlider slider("Red");
    for (const auto& [text, value] : typed)
    {
        // No typed text stands for 100, so getting 100 back can only mean that the held level was
        // kept.
        slider.setValue(100.0, juce::dontSendNotification);
        takePendingConsoleText();
        EXPECT_EQ(slider.getValueFromText(text), value.value_or(100.0)) << text;
        // A refusal leaves a console line and an accepted number leaves none, including one held
        // to the end of the range.
        EXPECT_EQ(takePendingConsoleText().isEmpty(), value.has_value()) << text;
    }
    // What the slider shows after taking a typed value must carry the name again.
    slider.setValue(slider.getValueFromText("200"), juce::dontSendNotification);
    EXPECT_EQ(slider.getTextFromValue(slider.getValue()), "Red:200");
}

TEST(OmbraColourModel, Layout)
{
    // Preview, sliders (five) and colour space.
    auto l = OmbraColourModel::computeLayout(300, 400, 14, 4, 5);
    EXPECT_EQ(l.previewArea, juce::Rectangle<int>(4, 4, 292, 30));
    // The top is the margin 4, the preview's 30 and another gap of 4. Across, 4 + 247 + 4 puts the
    // hue strip at 255, and its 41 end at 296, the margin from the right edge.
    EXPECT_EQ(l.colourSpace, juce::Rectangle<int>(4, 38, 247, 244));
    EXPECT_EQ(l.hueStrip, juce::Rectangle<int>(255, 38, 41, 244));
    ASSERT_EQ(l.sliders.size(), 5u);
    EXPECT_EQ(l.sliders[0], juce::Rectangle<int>(10, 282, 280, 20));
    // Rows are 22 apart and 20 high: 282 + 4 * 22 = 370.
    EXPECT_EQ(l.sliders[4], juce::Rectangle<int>(10, 370, 280, 20));

    // Sections 10: no slider space at all.
    l = OmbraColourModel::computeLayout(300, 400, 10, 4, 3);
    // Three sliders were asked for, yet the list is empty, so it must not be indexed by the slider
    // count alone.
    EXPECT_TRUE(l.sliders.empty());
    EXPECT_EQ(l.colourSpace.getBottom(), 400 - 4);

    // Sliders only, tiny height: the slider height never drops below 4.
    l = OmbraColourModel::computeLayout(100, 20, 4, 0, 3);
    // The limit of 4 applies to the row; 2 of it are the gap, as with 22 and 20 above.
    EXPECT_EQ(l.sliders[0].getHeight(), 2);
}

TEST(OmbraColourSelector, SliderIndicesFollowModeAndExtras)
{
    struct Case
    {
        bool cmy, amber, white;
        juce::StringArray names;
    };
    const Case cases[] = {
        {false, false, false, {"Red", "Green", "Blue"}},
        {true, true, true, {"Cyan", "Magenta", "Yellow", "Amber", "White"}},
        {false, false, true, {"Red", "Green", "Blue", "White"}},
    };
    for (const auto& c : cases)
    {
        OmbraColourSelector picker(14, c.cmy, c.amber, c.white, 4, 7);
        // Stops the test on a wrong count, since the loop below uses each index without checking
        // it.
        ASSERT_EQ(picker.getNumSliders(), c.names.size());
        for (int i = 0; i < c.names.size(); ++i)
            EXPECT_EQ(picker.getSlider(i)->componentName, c.names[i]);
    }

    // Without sliders the picker must still take and report a colour, so the setter can't depend
    // on them.
    OmbraColourSelector noSliders(10, false, false, false, 4, 7);
    EXPECT_EQ(noSliders.getNumSliders(), 0);
    EXPECT_NE(noSliders.getColourSpace(), nullptr);
    noSliders.setCurrentColour(1, 2, 3, 0, 0, 0, 0, 0, false);
    EXPECT_EQ(noSliders.getCurrentColour(), juce::Colour((juce::uint8)1, (juce::uint8)2, (juce::uint8)3));
}

TEST(OmbraColourSelector, ChangeMessages)
{
    OmbraColourSelector picker(14, false, true, false, 4, 7);
    picker.setSize(300, 400);
    ChangeCounter counter;
    picker.addChangeListener(&counter);
    // Delivers whatever building and sizing the picker queued, so that the counts below start from
    // zero.
    pumpMessages(60);
    counter.count = 0;

    // A real change with notify: one message (slider echoes coalesce into it).
    picker.setCurrentColour(10, 20, 30, 0, 0, 0, 0, 0, true);
    pumpMessages(60);
    EXPECT_EQ(counter.count, 1);
    EXPECT_EQ(picker.getSlider(2)->getValue(), 30.0);

    // No change: nothing at all, even with notify.
    counter.count = 0;
    picker.setCurrentColour(10, 20, 30, 0, 0, 99, 99, 99, true);
    pumpMessages(60);
    EXPECT_EQ(counter.count, 0);

    // A real change without notify still reports through the moved slider.
    picker.setCurrentColour(10, 20, 30, 50, 0, 0, 0, 0, false);
    pumpMessages(60);
    EXPECT_EQ(counter.count, 1);
    EXPECT_EQ(picker.getSlider(3)->getValue(), 50.0);

    // Moving a slider sets its component; its drag end clears the flag and reports.
    counter.count = 0;
    picker.sliderDragStarted(picker.getSlider(1));
    EXPECT_TRUE(picker.isDragging());
    // The synchronous notification runs the picker's handler before setValue returns, so green can
    // be read at once.
    picker.getSlider(1)->setValue(77.0, juce::sendNotificationSync);
    EXPECT_EQ(picker.getGreen(), 77);
    picker.sliderDragEnded(picker.getSlider(1));
    EXPECT_FALSE(picker.isDragging());
    pumpMessages(60);
    // Only a lower bound: the slider move and the drag end may be delivered together or apart.
    EXPECT_GE(counter.count, 1);
    // The counter is declared after the picker and so is destroyed first. It has to be
    // unregistered, because the picker can still deliver a change while it is being destroyed.
    picker.removeChangeListener(&counter);
}

TEST(OmbraColourSelector, HueStripAndColourSpaceMouse)
{
    OmbraColourSelector picker(10, false, false, false, 4, 7);
    picker.setSize(300, 400);
    picker.setCurrentColour(255, 0, 0, 0, 0, 0, 0, 0, false);
    ChangeCounter counter;
    picker.addChangeListener(&counter);

    auto& hue = *picker.getHueSelector();
    // The pointer is 40 above the strip: the hue is held at 0, which red already has, but the drag
    // flag is set all the same.
    hue.mouseDown(pointerAt(hue, {5.0f, -40.0f}));
    EXPECT_TRUE(picker.isDragging());
    EXPECT_EQ(picker.model.h, 0.0f);
    hue.mouseDrag(pointerAt(hue, {5.0f, (float)hue.getHeight() + 40.0f}));
    EXPECT_EQ(picker.model.h, 1.0f);
    hue.mouseUp(pointerAt(hue, {5.0f, (float)hue.getHeight() + 40.0f}));
    EXPECT_FALSE(picker.isDragging());
    pumpMessages(60);
    // Press, drag and release all happen before the loop is pumped, so they can produce only one
    // message.
    EXPECT_EQ(counter.count, 1);

    // Colour space: the release clears the flag and sends nothing more.
    counter.count = 0;
    auto& space = *picker.getColourSpace();
    // With the margin of 7, this point is the top left corner of the field: no saturation and full
    // brightness, which is white.
    space.mouseDown(pointerAt(space, {7.0f, 7.0f}));
    EXPECT_EQ(picker.model.s, 0.0f);
    EXPECT_EQ(picker.model.v, 1.0f);
    EXPECT_EQ(picker.getCurrentColour().getARGB(), 0xffffffffu);
    EXPECT_EQ(picker.getCyan(), 0);
    pumpMessages(60);
    EXPECT_EQ(counter.count, 1);
    // The release is at another point than the press; it must not pick the colour there, or a
    // second message would follow.
    space.mouseUp(pointerAt(space, {100.0f, 100.0f}));
    EXPECT_FALSE(picker.isDragging());
    pumpMessages(60);
    EXPECT_EQ(counter.count, 1);
    picker.removeChangeListener(&counter);
}

// A JUCE broadcaster drops a message still pending when it is destroyed, so the picker has to
// deliver it itself. The inner scope ends the picker while the counter lives on, and the loop is
// never pumped.
TEST(OmbraColourSelector, DestructionDeliversPendingChange)
{
    ChangeCounter counter;
    {
        OmbraColourSelector picker(10, false, false, false, 4, 7);
        picker.addChangeListener(&counter);
        picker.setCurrentColour(1, 2, 3, 0, 0, 0, 0, 0, true);
        EXPECT_EQ(counter.count, 0);
    }
    EXPECT_EQ(counter.count, 1);
}

TEST(OmbraColourSelector, PaintsWithoutTrouble)
{
    OmbraColourSelector picker(14, true, true, true, 4, 7);
    picker.setSize(320, 420);
    picker.setCurrentColour(0, 0, 0, 30, 40, 10, 200, 50, false);
    // The snapshot paints at once without a window, which is also what fills the cached image
    // checked below.
    const auto image = picker.createComponentSnapshot(picker.getLocalBounds());
    const auto preview = picker.getPreviewArea().getCentre();
    EXPECT_EQ(image.getPixelAt(preview.x, preview.y), picker.model.previewColour());
    EXPECT_TRUE(picker.getColourSpace()->hasCachedImage());
}

// A slider that reads its box by its own suffix, range and steps, as show control's
// fade and the LINK Mk2 loop count do: it takes its unit with or without a space and by
// its first word, and the whole text it shows for a value; a fraction in a slider of
// whole steps and a number outside its range are refused with a line.
TEST(SliderTextBox, ASliderTakesBackWhatItShowsAndRefusesTheRest)
{
    juce::Slider fade("Fade in");
    fade.setRange(0.0, 600.0, 0.1);
    fade.setTextValueSuffix("s fade in");
    SliderTextBox::readTypedNumbers(fade);

    // Here the text comes from an override instead of a suffix, and the top value 101 is shown in
    // words, so typing those words has to lead back to 101.
    struct Loops : juce::Slider
    {
        juce::String getTextFromValue(double value) override
        {
            return value >= 101.0 ? "Loop forever" : juce::String((int)value) + " loops";
        }
    } loops;
    loops.setName("Loops");
    loops.setRange(0.0, 101.0, 1.0);
    SliderTextBox::readTypedNumbers(loops);

    // Holds a reference, as a JUCE slider can't be copied; both sliders outlive the table.
    struct Case
    {
        juce::Slider& slider;
        const char* typed;
        std::optional<double> value;
    };
    // A comma works as the decimal point for the fade, while the loops refuse 1,5 because their
    // step is 1. Numbers past an end are expected as that end (-1 as 0, 601 as 600) without a
    // console line.
    const Case cases[] = {
        {fade, "2s", 2.0},
        {fade, "2 s", 2.0},
        {fade, "2,5s fade in", 2.5},
        {fade, "2.5s FADE IN", 2.5},
        {fade, "600", 600.0},
        {fade, "-1", 0.0},
        {fade, "601", 600.0},
        {fade, "2 min", {}},
        {fade, "abc", {}},
        {loops, "7", 7.0},
        {loops, "loop forever", 101.0},
        {loops, "7 loops", 7.0},
        {loops, "1,5", {}},
        {loops, "102", 101.0},
        {loops, "Open", {}},
    };
    for (const auto& c : cases)
    {
        // Starts both sliders at 1, a level that no accepted text gives.
        c.slider.setValue(c.slider.getMinimum() + 1.0, juce::dontSendNotification);
        const double held = c.slider.getValue();
        takePendingConsoleText();
        EXPECT_NEAR(c.slider.getValueFromText(c.typed), c.value.value_or(held), 1e-9) << c.typed;
        const auto line = takePendingConsoleText();
        // The line must appear exactly when the text is refused. For 1,5 this is the deciding
        // check, since cutting it to 1 would give the held level as well.
        EXPECT_EQ(line.contains(c.slider.getName() + ": \"" + c.typed + "\""), !c.value.has_value())
            << c.typed << ": " << line;
    }
}
