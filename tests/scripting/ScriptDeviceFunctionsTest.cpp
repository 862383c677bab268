/*
 * Checks how script calls on a device index become writes to single attributes. Each test fills a
 * ScriptState with recording devices, sets the target layer, calls the device functions and
 * compares the log lines, clearing the log between steps. The layer, the device list and the
 * filter in that state together decide whether a write gets through. Levels arrive as fractions
 * and are logged as 0 to 255 for channels and colours, while oscillator settings are scaled to
 * whole numbers.
 */
#include <gtest/gtest.h>

#include "RecordingDevice.h"
#include "scripting/ScriptDeviceFunctions.h"

#include <cmath>

namespace
{
using Attr = ScriptAttribute;
namespace F = ScriptDeviceFunctions;

Attr simple(const char* name, int category, Attr::Kind kind = Attr::Kind::simple)
{
    Attr a;
    a.kind = kind;
    a.name = name;
    a.category = category;
    a.patched = true;
    return a;
}

// The component's enum value doubles as its index in hasComponent, and the same order is used for
// the eight colour slots in the log.
Attr colour(std::initializer_list<Attr::Component> components)
{
    Attr a = simple("Colour", 2, Attr::Kind::rgb);
    for (auto c : components)
        a.hasComponent[(size_t)c] = true;
    return a;
}

Attr position(bool sixteenBit)
{
    Attr a = simple("Position", 1, Attr::Kind::panTilt);
    a.is16Bit = sixteenBit;
    return a;
}

// A moving head: dimmer, 16-bit position, RGB with amber, gobo.
std::vector<Attr> movingHead()
{
    return {simple("Dimmer", 7), position(true), colour({Attr::red, Attr::green, Attr::blue, Attr::amber}),
            simple("Gobo", 3, Attr::Kind::enumerated)};
}

class ScriptDeviceFunctionsTest : public ::testing::Test
{
protected:
    // The index of a device is its place in the list, so the order of the add calls matters; the
    // number is a separate identity. The returned reference stays valid while the target holds the
    // device.
    RecordingDevice& add(unsigned number, std::vector<Attr> attrs)
    {
        auto device = std::make_shared<RecordingDevice>(number, std::move(attrs));
        target.devices.push_back(device);
        return *device;
    }

    ScriptState target;
    // Stands for the target layer: the device functions only pass it on.
    DmxEngineLayer* layer = reinterpret_cast<DmxEngineLayer*>(&layerStandIn);
    // The pointer above is initialised before this member, which is fine because only the address
    // is taken.
    int layerStandIn = 0;
};

TEST_F(ScriptDeviceFunctionsTest, ValueAndOscillatorCountingsDifferAfterAmber)
{
    target.layer = layer;
    auto& head = add(11, movingHead());

    // Value counting: 0 dimmer, 1 pan, 2 tilt, 3..5 red green blue, 6 gobo.
    F::setAttributeVal(target, 0, 6, 0.5f);
    // Index 3 is red, and 1.5 is clamped to full, so the colour is written with 255 in the first
    // slot.
    F::setAttributeVal(target, 0, 3, 1.5f);
    // A 16-bit position is written as a pair of floats: tilt becomes 0.250 and pan goes out with
    // its current value, 0.
    F::setAttributeVal(target, 0, 2, 0.25f);
    F::setAttributeVal(target, 0, 0, -1.0f);
    F::setAttributeVal(target, 0, 7, 1.0f); // no attribute holds 7
    EXPECT_EQ(head.log, juce::StringArray({"set 3 single 127", "colour 2 255,0,0,0,0,0,0,0",
                                           "pos 1 0.000 0.250", "set 0 single 0"}));
    EXPECT_FLOAT_EQ(F::getAttributeVal(target, 0, 3), 1.0f);
    EXPECT_FLOAT_EQ(F::getAttributeVal(target, 0, 2), 0.25f);
    // 0.5 times 255 is 127.5, which is cut to 127, so the value reads back as 127/255 and not as
    // the 0.5 that was written.
    EXPECT_FLOAT_EQ(F::getAttributeVal(target, 0, 6), 127.0f / 255.0f);
    EXPECT_FLOAT_EQ(F::getAttributeVal(target, 0, 7), 0.0f);

    // Oscillator counting: 3..6 red green blue amber, 7 gobo.
    head.log.clear();
    // The period is scaled by 1000, the phase by 65535, the amplitude by 1000 and the duty by
    // 10000, with fractions cut off: 2.5 gives 2500, 0.5 gives 32767, 1.0 gives 1000 and 0.25
    // gives 2500.
    F::oscAttribute(target, 0, 6, 1, 2.5f, 0.5f, 1.0f, 0.25f);
    F::oscAttribute(target, 0, 7, 0, 0.0f, 0.0f, 0.5f, 0.0f);
    F::oscAttribute(target, 0, 1, 2, 1.0f, 0.0f, 0.5f, 0.0f);
    EXPECT_EQ(head.log,
              juce::StringArray({"osc 2 amber w1 p2500 ph32767 a1000 d2500", "osc 3 single w0 p0 ph0 a500 d0",
                                 "osc 1 pan w2 p1000 ph0 a500 d0"}));
    // The menu follows the oscillator counting, amber included, so a name's place in it is the
    // index for oscAttribute: Gobo is 7.
    EXPECT_EQ(F::attributeMenuOptions(head),
              juce::StringArray({"Dimmer", "Pan", "Tilt", "Red", "Green", "Blue", "Amber", "Gobo"}));
}

TEST_F(ScriptDeviceFunctionsTest, IndexFilterAndLayerGuards)
{
    auto& head = add(11, movingHead());
    target.devices.push_back(nullptr); // a device without a fixture keeps its index
    auto& other = add(12, movingHead());

    // No target layer: nothing written, reads give 0.
    F::setDimmer(target, 0, 1.0f);
    EXPECT_TRUE(head.log.isEmpty());
    EXPECT_EQ(F::getAttributeVal(target, 0, 0), 0.0f);

    target.layer = layer;
    // One index below the list, the slot without a fixture, and one past the last of the three
    // devices.
    for (int index : {-1, 1, 3})
    {
        F::setDimmer(target, index, 1.0f);
        F::setRgbColour(target, index, 1, 2, 3);
        EXPECT_EQ(F::getAttributeVal(target, index, 0), 0.0f);
    }
    EXPECT_TRUE(head.log.isEmpty());
    EXPECT_TRUE(other.log.isEmpty());

    // Set directly in the map, so it leaves no log line but gives the later read something to
    // find.
    head.channels[0] = 200;
    // The filter holds device numbers, not indexes: 12 lets index 2 through and blocks index 0,
    // whose number is 11.
    target.deviceFilter = {12};
    F::setDimmer(target, 0, 1.0f);
    F::oscPan(target, 0, 0, 1.0f, 0, 1, 0);
    F::setDimmer(target, 2, 0.5f);
    EXPECT_TRUE(head.log.isEmpty()) << "filtered out";
    EXPECT_FLOAT_EQ(F::getAttributeVal(target, 0, 0), 200.0f / 255.0f) << "reading ignores the filter";
    EXPECT_EQ(other.log, juce::StringArray({"set 0 single 127"}));
    target.deviceFilter.clear();
}

TEST_F(ScriptDeviceFunctionsTest, DimmerColourAndPositionWriters)
{
    target.layer = layer;
    Attr unpatched = simple("Dim", 0);
    unpatched.patched = false;
    // Only attributes 0 and 1 receive the dimmer level. Attribute 2 is enumerated and attribute 3
    // is unpatched, and setDimmer passes over both.
    auto& a = add(1, {simple("Dim", 0), simple("Intensity", 7), simple("Dimmer", 7, Attr::Kind::enumerated),
                      unpatched, position(true), position(false),
                      colour({Attr::cyan, Attr::magenta, Attr::yellow})});
    F::setDimmer(target, 0, 0.5f);
    // Both position attributes are written as separate pan and tilt channels, even the 16-bit one,
    // unlike setAttributeVal, which sends such a position as floats. The 2.0 is clamped to 255.
    F::setPanTilt(target, 0, 0.5f, 2.0f);
    // 300 and -5 are clamped to 255 and 0. The fixture mixes cyan, magenta and yellow, but the
    // values still go out in the red, green and blue slots.
    F::setRgbColour(target, 0, 300, -5, 128);
    EXPECT_EQ(a.log,
              juce::StringArray({"set 0 single 127", "set 1 single 127", "set 4 pan 127", "set 4 tilt 255",
                                 "set 5 pan 127", "set 5 tilt 255", "colour 6 255,0,128,0,0,0,0,0"}));

    // Non-finite values are refused; infinities clamp.
    a.log.clear();
    F::setDimmer(target, 0, std::nanf(""));
    F::setAttributeVal(target, 0, 0, std::nanf(""));
    // One bad coordinate refuses the whole call: the valid tilt of 0 is not written either.
    F::setPanTilt(target, 0, std::nanf(""), 0.0f);
    // An infinite period is refused, whereas an infinite dimmer level counts as full.
    F::oscDimmer(target, 0, 0, INFINITY, 0, 0, 0);
    EXPECT_TRUE(a.log.isEmpty());
    F::setDimmer(target, 0, INFINITY);
    EXPECT_EQ(a.log, juce::StringArray({"set 0 single 255", "set 1 single 255"}));
}

TEST_F(ScriptDeviceFunctionsTest, OscillatorsFindTheirChannels)
{
    target.layer = layer;
    // Without a dimmer, oscDimmer falls back to red, green and blue; white is left out.
    auto& rgbOnly = add(1, {colour({Attr::red, Attr::green, Attr::blue, Attr::white}), position(true)});
    // Both attributes of category 7 are oscillated, including the enumerated one that setDimmer
    // would pass over, and the colour is left alone because a dimmer was found.
    auto& withDimmer = add(2, {simple("Dimmer", 7), simple("Shutter", 7, Attr::Kind::enumerated),
                               colour({Attr::red, Attr::green, Attr::blue})});
    // Blue is missing here, so the fallback drives just red and green. Cyan, magenta and yellow
    // play no part in it.
    auto& cmy = add(3, {colour({Attr::cyan, Attr::magenta, Attr::yellow, Attr::red, Attr::green})});

    for (int d = 0; d < 3; ++d)
        F::oscDimmer(target, d, 1, 0.5f, 0.0f, 0.1f, 0.5f);
    F::oscTilt(target, 0, 3, 1.0f, 0.0f, 0.5f, 0.0f);
    EXPECT_EQ(rgbOnly.log,
              juce::StringArray({"osc 0 red w1 p500 ph0 a100 d5000", "osc 0 green w1 p500 ph0 a100 d5000",
                                 "osc 0 blue w1 p500 ph0 a100 d5000", "osc 1 tilt w3 p1000 ph0 a500 d0"}));
    EXPECT_EQ(withDimmer.log, juce::StringArray({"osc 0 single w1 p500 ph0 a100 d5000",
                                                 "osc 1 single w1 p500 ph0 a100 d5000"}));
    EXPECT_EQ(cmy.log,
              juce::StringArray({"osc 0 red w1 p500 ph0 a100 d5000", "osc 0 green w1 p500 ph0 a100 d5000"}));

    // Colour fixtures with cyan, magenta and yellow oscillate those first; white counts only with full RGB.
    EXPECT_EQ(F::attributeMenuOptions(cmy), juce::StringArray({"Cyan", "Magenta", "Yellow"}));
    EXPECT_EQ(F::attributeMenuOptions(rgbOnly),
              juce::StringArray({"Red", "Green", "Blue", "White", "Pan", "Tilt"}));

    // Products outside 16 bits clamp instead of wrapping; negative periods keep the current one.
    cmy.log.clear();
    // The phase would be 131070, the amplitude 100000 and the duty 70000, and each ends at 65535.
    // The negative period is sent as 0.
    F::oscAttribute(target, 2, 0, 0, -3.0f, 2.0f, 100.0f, 7.0f);
    // Negative phase, amplitude and duty are clamped to 0, while the period of 1 still goes out as
    // 1000.
    F::oscAttribute(target, 2, 1, 0, 1.0f, -1.0f, -1.0f, -1.0f);
    EXPECT_EQ(cmy.log, juce::StringArray(
                           {"osc 0 cyan w0 p0 ph65535 a65535 d65535", "osc 0 magenta w0 p1000 ph0 a0 d0"}));
}
} // namespace
