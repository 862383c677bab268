#include "base/TermMsg.h"
#include "fixtures/FixtureProxy.h"
#include "programmer/AttrSlider.h"
#include "programmer/AttributeEditor.h"
#include "programmer/AttributePanelLayout.h"
#include "programmer/AttributeRanges.h"
#include "programmer/ColourEditor.h"
#include "programmer/PanTiltGeometry.h"
#include "programmer/PercentText.h"

#include <cmath>
#include <optional>

#include <gtest/gtest.h>

using Shape = AttributePanelLayout::EditorShape;
using Rect = juce::Rectangle<int>;
using Point = juce::Point<int>;

TEST(AttributePanelLayoutTest, StacksEditorsEightPixelsApartWithTheirHeights)
{
    const std::vector<Shape> shapes{Shape::plain, Shape::colour, Shape::position16, Shape::position8};
    // Content height counts the full width W = 300: 8 + (30 + 8) + (350 + 8) + (390 + 8) + (345 + 8).
    EXPECT_EQ(AttributePanelLayout::contentHeight(shapes, 300), 1155);
    EXPECT_EQ(AttributePanelLayout::contentHeight({}, 300), 8);

    // Editors are placed for the visible width V = 284: 268 wide, heights 30, V + 50,
    // V + 90 and V + 45.
    const auto bounds = AttributePanelLayout::placeEditors(shapes, 284);
    ASSERT_EQ(bounds.size(), 4u);
    EXPECT_EQ(bounds[0], Rect(8, 8, 268, 30));
    EXPECT_EQ(bounds[1], Rect(8, 46, 268, 334));
    EXPECT_EQ(bounds[2], Rect(8, 388, 268, 374));
    EXPECT_EQ(bounds[3], Rect(8, 770, 268, 329));
}

TEST(AttributePanelLayoutTest, SplitsEditorsIntoButtonControlPadAndSliders)
{
    EXPECT_EQ(AttributePanelLayout::controlBounds(60, 25, 268), Rect(65, 0, 203, 25));
    // The picker is V - 16 wide and V + 20 high (V = 284).
    EXPECT_EQ(AttributePanelLayout::pickerBounds(268, 334, 25), Rect(0, 30, 268, 304));

    // 16 bit: the pad V - 40 high above four 20-pixel sliders 25 apart.
    const auto wide = AttributePanelLayout::positionEditorBounds(268, 374, 25, true);
    EXPECT_EQ(wide.pad, Rect(0, 30, 268, 244));
    EXPECT_EQ(wide.pan, Rect(0, 279, 268, 20));
    EXPECT_EQ(wide.panFine, Rect(0, 304, 268, 20));
    EXPECT_EQ(wide.tilt, Rect(0, 329, 268, 20));
    EXPECT_EQ(wide.tiltFine, Rect(0, 354, 268, 20));

    // 8 bit: the pad V - 35 high above pan and tilt only.
    const auto narrow = AttributePanelLayout::positionEditorBounds(268, 329, 25, false);
    EXPECT_EQ(narrow.pad, Rect(0, 30, 268, 249));
    EXPECT_EQ(narrow.pan, Rect(0, 284, 268, 20));
    EXPECT_EQ(narrow.tilt, Rect(0, 309, 268, 20));
    EXPECT_TRUE(narrow.panFine.isEmpty());
    EXPECT_TRUE(narrow.tiltFine.isEmpty());
}

TEST(PanTiltGeometryTest, PadPixelsGiveValuesWithTheRightAndBottomStripsAtMaximum)
{
    // A pad 271 x 276: 256 usable pixels on each axis.
    struct Case
    {
        Point mouse;
        int maximum;
        Point expected;
    };
    const Case cases[] = {
        {{0, 0}, 255, {0, 0}},
        {{128, 64}, 255, {127, 63}}, // 255 * 128 / 256 = 127.5, 255 * 64 / 256 = 63.75
        {{255, 255}, 255, {254, 254}},
        {{256, 256}, 255, {255, 255}},      // first pixel of the strips
        {{270, 275}, 255, {255, 255}},      // last pixel of the strips
        {{-30, 400}, 255, {0, 255}},        // dragged outside the pad
        {{128, 64}, 65535, {32767, 16383}}, // 16 bit
    };
    for (const auto& c : cases)
        EXPECT_EQ(PanTiltGeometry::positionAt(c.mouse, 271, 276, c.maximum), c.expected)
            << c.mouse.toString() << " max " << c.maximum;
}

TEST(PanTiltGeometryTest, APadNoLargerThanItsStripsDoesNotDivideByZero)
{
    // 15 wide and 20 high leaves no usable pixel; smaller pads leave less than none.
    EXPECT_EQ(PanTiltGeometry::positionAt({0, 0}, 15, 20, 255), Point(0, 0));
    EXPECT_EQ(PanTiltGeometry::positionAt({7, 10}, 15, 20, 255), Point(255, 255));
    EXPECT_EQ(PanTiltGeometry::positionAt({3, 3}, 10, 5, 65535), Point(65535, 65535));
    EXPECT_EQ(PanTiltGeometry::positionAt({0, 4}, 10, 5, 65535), Point(0, 65535));
}

TEST(PanTiltGeometryTest, ShiftDragMovesOneStepPerFivePixels)
{
    // Twelve pixels right raise pan by 2; seven up lower tilt by 1 (truncated toward 0).
    EXPECT_EQ(PanTiltGeometry::fineDragPosition({112, 93}, {100, 100}, {10, 20}, 255), Point(12, 19));
    EXPECT_EQ(PanTiltGeometry::fineDragPosition({96, 104}, {100, 100}, {10, 20}, 255), Point(10, 20));
    // Clamped to the range.
    EXPECT_EQ(PanTiltGeometry::fineDragPosition({112, 90}, {100, 100}, {254, 1}, 255), Point(255, 0));
    EXPECT_EQ(PanTiltGeometry::fineDragPosition({62, 100}, {50, 100}, {65535, 7}, 65535), Point(65535, 7));
}

TEST(PanTiltGeometryTest, MarkerAndSixteenBitSliders)
{
    EXPECT_EQ(PanTiltGeometry::markerOrigin({0, 0}, 268, 244, 65535), Point(0, 0));
    // (268 - 12) * 65535 / 65535 = 256; (244 - 12) * 32768 / 65535 = 116.
    EXPECT_EQ(PanTiltGeometry::markerOrigin({65535, 32768}, 268, 244, 65535), Point(256, 116));
    EXPECT_EQ(PanTiltGeometry::markerOrigin({255, 100}, 100, 112, 255), Point(88, 39));

    // 4660 is hexadecimal 1234.
    EXPECT_EQ(PanTiltGeometry::coarseOf(4660), 18);
    EXPECT_EQ(PanTiltGeometry::fineOf(4660), 52);
    EXPECT_EQ(PanTiltGeometry::withFine(4660, 0), 4608);
    EXPECT_EQ(PanTiltGeometry::withCoarse(4660, 0), 52);
    EXPECT_EQ(PanTiltGeometry::withCoarse(4660, 255), 65332);
}

TEST(PercentTextTest, ShowsTheNearestPercentAndReadsTypedPercent)
{
    const std::pair<double, const char*> shown[] = {{0, "0%"},    {1, "0%"},    {2, "1%"},     {127, "50%"},
                                                    {128, "50%"}, {191, "75%"}, {254, "100%"}, {255, "100%"}};
    for (const auto& [value, text] : shown)
        EXPECT_EQ(PercentText::fromValue(value), text) << value;

    // A typed percentage reads back as typed, whether its value was rounded to the
    // nearest whole step (the slider) or cut to one (a level typed on the command line).
    for (int percent : {0, 1, 10, 30, 50, 75, 99, 100})
    {
        const auto typed = juce::String(percent) + "%";
        EXPECT_EQ(PercentText::fromValue(std::round(PercentText::toValue(typed).value_or(-1))), typed);
        EXPECT_EQ(PercentText::fromValue(std::floor(PercentText::toValue(typed).value_or(-1))), typed);
    }

    // What a field may hold once typed: a number, a percent sign, white space. Text
    // with anything else (the old level left in front of the new one) is no level.
    const std::pair<const char*, std::optional<double>> typed[] = {
        {"50", 127.5}, {"100%", 255.0}, {" 20 % ", 51.0}, {"2.5", 6.375}, {"0", 0.0},
        {"abc", {}},   {"0%75", {}},    {"75%60", {}},    {"", {}},       {"%", {}},
        {"1.2.3", {}}, {"--5", {}},     {"5 5", {}},
    };
    for (const auto& [text, value] : typed)
        EXPECT_EQ(PercentText::toValue(text), value) << text;
}

TEST(AttributeRangesTest, SliderTextNamesTheRangeAndThePercentThroughIt)
{
    const std::vector<EnumRange> ranges{
        {0, 9, "Fixed", false}, {10, 127, "Strobe", true}, {128, 255, "?", true}};
    const std::pair<double, const char*> cases[] = {{5, "Fixed"},         {10, "Strobe - 0%"},
                                                    {68, "Strobe - 49%"}, {127, "Strobe - 100%"},
                                                    {191, "49%"},         {255, "100%"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(AttributeRanges::sliderText(ranges, value).value_or("none"), text) << value;

    // A gap between ranges has no text of its own; a one-value continuous range shows
    // its label alone.
    const std::vector<EnumRange> gapped{{0, 9, "Open", false}, {20, 20, "Stop", true}};
    EXPECT_FALSE(AttributeRanges::sliderText(gapped, 15).has_value());
    EXPECT_EQ(AttributeRanges::sliderText(gapped, 20).value_or("none"), "Stop");
    EXPECT_TRUE(AttributeRanges::anyContinuous(gapped));
    EXPECT_FALSE(AttributeRanges::anyContinuous({{0, 9, "Open", false}}));
}

TEST(AttributeRangesTest, ComboItemsAndTheValueAChoiceWrites)
{
    const std::vector<EnumRange> ranges{
        {0, 9, "Open", false}, {10, 19, "Red", false}, {15, 29, "Overlap", false}, {40, 49, "Blue", false}};
    EXPECT_EQ(AttributeRanges::comboItemFor(ranges, 14), 2);
    EXPECT_EQ(AttributeRanges::comboItemFor(ranges, 16), 2); // the first range holding it
    EXPECT_EQ(AttributeRanges::comboItemFor(ranges, 45), 4);
    EXPECT_EQ(AttributeRanges::comboItemFor(ranges, 35), 1); // in no range
    EXPECT_EQ(AttributeRanges::middleOf(ranges[1]), 14);
    EXPECT_EQ(AttributeRanges::middleOf(ranges[0]), 4);
    EXPECT_EQ(AttributeRanges::middleOf({70, 79, "Lamp on", false}), 74);
}

TEST(AttributeEditorKeyTest, EachKindIsProbedUnderItsStoredChannelKey)
{
    FixtureProxy oneDimmer(0, 0, 1, "Head", 1, {});
    oneDimmer.singleIntensity = true;
    FixtureProxy twoDimmers(0, 0, 2, "Head", 2, {});

    RgbProxy rgb(&oneDimmer, "RGB", 0, 0, 2);
    rgb.channelOffsets[RgbProxy::red] = 3;
    rgb.channelOffsets[RgbProxy::cyan] = 9;
    RgbProxy cmy(&oneDimmer, "CMY", 0, 0, 2);
    cmy.channelOffsets[RgbProxy::cyan] = 5;
    PanTiltProxy position(&oneDimmer, "Position", 0, 0, 1, true);
    position.panOffset = 2;
    position.tiltOffset = 4;
    EnumProxy gobo(&oneDimmer, "Gobo", 0, 0, 3, 7, 0, -1);
    SimpleProxy dimmer(&oneDimmer, "Dimmer", 0, 0, 7, 4, 0, 255);
    oneDimmer.dimmer = &dimmer;
    // Of the same category, but not the fixture's dimmer: it keeps its own channel.
    SimpleProxy dimmerFine(&oneDimmer, "Dimmer fine", 0, 0, 7, 8, 0, 255);
    SimpleProxy dimmerOfTwo(&twoDimmers, "Dimmer", 0, 0, 7, 4, 0, 255);
    SimpleProxy zoom(&oneDimmer, "Zoom", 0, 0, 4, 6, 128, -1);

    EXPECT_EQ(AttributeEditor::storedKeyOf(rgb), 3);
    EXPECT_EQ(AttributeEditor::storedKeyOf(cmy), 5);
    EXPECT_EQ(AttributeEditor::storedKeyOf(position), 2);
    EXPECT_EQ(AttributeEditor::storedKeyOf(gobo), 7);
    EXPECT_EQ(AttributeEditor::storedKeyOf(dimmer), -1);
    EXPECT_EQ(AttributeEditor::storedKeyOf(dimmerFine), 8);
    EXPECT_EQ(AttributeEditor::storedKeyOf(dimmerOfTwo), 4);
    EXPECT_EQ(AttributeEditor::storedKeyOf(zoom), 6);
}

TEST(ColourEditorOptionsTest, PickerSlidersFollowTheFixturesColourChannels)
{
    using Opt = ColourEditor::PickerOptions;
    struct Case
    {
        std::vector<RgbProxy::Component> channels;
        Opt expected;
    };
    using C = RgbProxy::Component;
    const Case cases[] = {
        {{C::red, C::green, C::blue}, {false, false, false}},
        {{C::red, C::green, C::blue, C::amber}, {false, true, false}},
        {{C::red, C::green, C::blue, C::white}, {false, false, true}},
        {{C::red, C::green, C::blue, C::amber, C::white}, {false, true, true}},
        {{C::cyan, C::magenta, C::yellow}, {true, false, false}},
        {{C::red, C::green, C::amber, C::white}, {false, false, false}}, // no blue
    };
    for (const auto& c : cases)
    {
        RgbProxy mix(nullptr, "Mix", 0, 0, 2);
        int offset = 0;
        for (auto component : c.channels)
            mix.channelOffsets[(size_t)component] = offset++;
        EXPECT_TRUE(ColourEditor::pickerOptionsFor(mix) == c.expected) << c.channels.size() << " channels";
    }
}

// A ranged channel's slider takes a raw level 0..255 or a text it shows: a fixed
// range's name (case aside) gives the middle of the levels that show it, a continuous
// range's "Strobe - 50%" the level that shows it. A fraction, a level outside 0..255
// and any other text are refused with a line, and the level stays.
TEST(AttrSliderTest, TakesALevelOrATextItShows)
{
    AttrSlider shutter("Shutter",
                       {{0, 7, "Closed", false}, {8, 15, "Open", false}, {16, 115, "Strobe", true}});
    struct Case
    {
        const char* typed;
        std::optional<double> level;
    };
    const Case cases[] = {
        {"Open", 11.0}, {"open", 11.0}, {" CLOSED ", 3.0}, {"Strobe - 50%", 66.0},
        {"42", 42.0},   {"255", 255.0}, {"0", 0.0},        {"1,5", {}},
        {"256", 255.0}, {"-1", 0.0},    {"Strobe", {}},    {"Gobo 3", {}},
        {"abc", {}},    {"", {}},       {"1e999", {}},
    };
    for (const auto& c : cases)
    {
        shutter.setValue(200.0, juce::dontSendNotification);
        takePendingConsoleText();
        EXPECT_EQ(shutter.getValueFromText(c.typed), c.level.value_or(200.0)) << c.typed;
        const auto line = takePendingConsoleText();
        EXPECT_EQ(line.contains(juce::String("Shutter: \"") + c.typed + "\""), !c.level.has_value())
            << c.typed << ": " << line;
    }
}
