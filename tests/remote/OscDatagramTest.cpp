/*
 * Tests OscDatagram::read on raw bytes, with no socket involved. Malformed input must give an
 * empty optional; valid input must give a message or bundle whose address, arguments, order and
 * time tag match the bytes. The tests assert that a value is present before they look inside it,
 * because reading an empty optional is undefined.
 */
#include "remote/OscDatagram.h"
#include "remote/OscBytes.h"
#include "remote/OscDatagramCases.h"

#include <gtest/gtest.h>

using namespace OscBytes;

namespace
{
std::optional<juce::OSCBundle::Element> read(const std::string& bytes)
{
    return OscDatagram::read(bytes.data(), bytes.size());
}

// Wraps a bundle in depth further ones, so nested(0) is a single bundle and nested(n) has n + 1
// levels.
std::string nested(int depth)
{
    std::string b = bundle({message("/sc/reset", ",f", f32(1.0f))});
    for (int i = 0; i < depth; ++i)
        b = bundle({b});
    return b;
}
} // namespace

TEST(OscDatagram, EveryMalformedDatagramIsRefused)
{
    for (const auto& c : malformedOscDatagrams())
        EXPECT_FALSE(read(c.bytes).has_value()) << c.what;
    EXPECT_FALSE(OscDatagram::read(nullptr, 0).has_value());
}

TEST(OscDatagram, AMessageKeepsItsAddressAndEachKindOfArgument)
{
    // 0xfffffffe is -2 as a signed 32-bit integer. The blob states its size as 5 but takes 8 bytes
    // with padding, and the colour after it is read correctly only if those three zeros are
    // skipped.
    const auto element = read(message("/sc/btn/run/1/2/3", ",ifsbr",
                                      i32(0xfffffffe) + f32(0.25f) + str("Front") + i32(5) +
                                          std::string("abcde\0\0\0", 8) + i32(0x11223344)));
    ASSERT_TRUE(element.has_value());
    ASSERT_TRUE(element->isMessage());
    const auto& m = element->getMessage();
    EXPECT_EQ(m.getAddressPattern().toString(), "/sc/btn/run/1/2/3");
    ASSERT_EQ(m.size(), 5);
    EXPECT_EQ(m[0].getInt32(), -2);
    EXPECT_EQ(m[1].getFloat32(), 0.25f);
    EXPECT_EQ(m[2].getString(), "Front");
    EXPECT_EQ(m[3].getBlob(), juce::MemoryBlock("abcde", 5));
    EXPECT_EQ(m[4].getColour().toInt32(), 0x11223344u);

    // No arguments, an empty string, an empty blob, and a wildcard pattern.
    const auto bare = read(message("/sc/*/[a-z]", ",sb", str("") + i32(0)));
    ASSERT_TRUE(bare.has_value());
    EXPECT_EQ(bare->getMessage()[0].getString(), "");
    EXPECT_EQ(bare->getMessage()[1].getBlob().getSize(), 0u);
    // The shortest address, with a tag string that lists no arguments, is still a valid message.
    EXPECT_TRUE(read(message("/", ",", "")).has_value());
}

TEST(OscDatagram, StringArgumentsPassThroughTheStrictConversion)
{
    // The two bytes of the u umlaut are valid UTF-8 and stay; the lone 0xff is not and becomes
    // U+FFFD, while the text around it is kept.
    const auto element = read(message("/a", ",s", str("B\xc3\xbchne \xff.")));
    ASSERT_TRUE(element.has_value());
    EXPECT_EQ(element->getMessage()[0].getString(), juce::String::fromUTF8("B\xc3\xbchne \xef\xbf\xbd."));
}

TEST(OscDatagram, BundlesKeepTheirElementsInOrderUpToTheDepthBound)
{
    const auto element = read(bundle(
        {message("/sc/gm", ",f", f32(1.0f)), bundle({message("/sc/reset", ",f", f32(1.0f))}), bundle({})}));
    ASSERT_TRUE(element.has_value());
    ASSERT_TRUE(element->isBundle());
    const auto& b = element->getBundle();
    ASSERT_EQ(b.size(), 3);
    EXPECT_EQ(b[0].getMessage().getAddressPattern().toString(), "/sc/gm");
    ASSERT_EQ(b[1].getBundle().size(), 1);
    EXPECT_EQ(b[1].getBundle()[0].getMessage().getAddressPattern().toString(), "/sc/reset");
    EXPECT_EQ(b[2].getBundle().size(), 0);
    EXPECT_EQ(b.getTimeTag().getRawTimeTag(), 1u);

    // The outermost bundle counts as depth 0, so exactly maxBundleDepth wrappings are accepted and
    // one more refuses the whole datagram.
    EXPECT_TRUE(read(nested(OscDatagram::maxBundleDepth)).has_value());
    EXPECT_FALSE(read(nested(OscDatagram::maxBundleDepth + 1)).has_value());
}
