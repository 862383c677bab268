/*
 * Drives script device functions against one nine-channel fixture and reads the results back from
 * a layer that has no engine, so no frame has to run. Each test gets a fresh fixture, layer and
 * script state; the setup joins them, after which calls name the device by its index in the
 * state's list, here 0.
 */
#include <gtest/gtest.h>

#include "engine/DmxEngineLayer.h"
#include "fixtures/FixtureProxy.h"
#include "scripting/FixtureScriptDevice.h"
#include "scripting/ScriptDeviceFunctions.h"

namespace
{
namespace F = ScriptDeviceFunctions;

// Takes the channel number counted from 1 and stores it as an offset from 0, so number 9 is read
// back as value(8).
FixtureChannelRow row(const char* name, int number, int category, int subcategory)
{
    FixtureChannelRow r;
    r.channelName = name;
    r.channelOffset = number - 1;
    r.maxVal = 255;
    r.isContinuous = 1;
    r.category = category;
    r.subcategory = subcategory;
    return r;
}

// A moving head in universe 2 from channel 11: dimmer, 16-bit position, RGB with amber.
class FixtureScriptDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        target.devices = {std::make_shared<FixtureScriptDevice>(head)};
        target.layer = &layer;
    }

    int value(int offset) { return layer.getChannelVal(base + (unsigned)offset); }

    FixtureProxy head{1,
                      10,
                      100,
                      "head",
                      42,
                      {row("Dim", 1, 7, 0), row("Pan", 2, 1, 1), row("Pan fine", 3, 1, 3),
                       row("Tilt", 4, 1, 2), row("Tilt fine", 5, 1, 4), row("R", 6, 2, 1), row("G", 7, 2, 2),
                       row("B", 8, 2, 3), row("A", 9, 2, 4)}};
    const unsigned base = 512 + 10;
    DmxEngineLayer layer{nullptr};
    ScriptState target;
};

TEST_F(FixtureScriptDeviceTest, DescribesTheProxysAttributes)
{
    const auto& attributes = target.devices[0]->getAttributes();
    // Nine channels fold into three attributes: one dimmer, four for position, four for colour.
    ASSERT_EQ(attributes.size(), 3u);
    EXPECT_EQ(attributes[0].kind, ScriptAttribute::Kind::simple);
    EXPECT_EQ(attributes[0].category, 7);
    EXPECT_EQ(attributes[1].kind, ScriptAttribute::Kind::panTilt);
    EXPECT_TRUE(attributes[1].is16Bit);
    EXPECT_EQ(attributes[2].kind, ScriptAttribute::Kind::rgb);
    EXPECT_TRUE(attributes[2].hasComponent[ScriptAttribute::amber]);
    EXPECT_FALSE(attributes[2].hasComponent[ScriptAttribute::white]);
    EXPECT_EQ(target.devices[0]->getDeviceNumber(), 42u);
}

TEST_F(FixtureScriptDeviceTest, WritesReachTheLayerChannels)
{
    F::setDimmer(target, 0, 1.0f);
    F::setRgbColour(target, 0, 10, 20, 30);
    EXPECT_EQ(value(0), 255);
    EXPECT_EQ(value(5), 10);
    EXPECT_EQ(value(6), 20);
    EXPECT_EQ(value(7), 30);
    EXPECT_EQ(value(8), 0) << "amber gets 0";

    // SetPanTilt writes coarse channels only; SetAttributeVal writes 16 bits.
    F::setPanTilt(target, 0, 0.5f, 1.0f);
    // Half of 255 is 127.5, cut to 127.
    EXPECT_EQ(value(1), 127);
    EXPECT_EQ(value(3), 255);
    EXPECT_EQ(value(2), 0);
    F::setAttributeVal(target, 0, 1, 0.5f);
    EXPECT_EQ(value(1), 127);
    // Half of 65535 is cut to 32767, which is 127 * 256 + 255.
    EXPECT_EQ(value(2), 255);
    EXPECT_NEAR(F::getAttributeVal(target, 0, 1), 0.5f, 1.0f / 65535.0f);
    // This index counts components, not entries of getAttributes(): dimmer 0, pan 1, tilt 2, red
    // 3, green 4, which still holds the 20 written above.
    EXPECT_FLOAT_EQ(F::getAttributeVal(target, 0, 4), 20.0f / 255.0f);

    // Oscillator index 6 is amber; the filter keeps other devices' writes out.
    F::oscAttribute(target, 0, 6, 0, 1.0f, 0.0f, 1.0f, 0.0f);
    EXPECT_TRUE(layer.isChannelActive(base + 8));
    target.deviceFilter = {7};
    F::setDimmer(target, 0, 0.0f);
    // The head is device 42, not 7, so its dimmer keeps the earlier 255.
    EXPECT_EQ(value(0), 255);
    target.deviceFilter.clear();
}
} // namespace
