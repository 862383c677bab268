#include "base/XmlChecks.h"

#include <gtest/gtest.h>

// JUCE's one-line writer indents an element that follows text, and an indented
// element writes its line breaks: before its first child element and before its end
// tag. Those are the null texts that crashed it.
TEST(XmlChecks, AnElementAfterTextMayNotHoldElementsOnOneLine)
{
    const struct
    {
        const char* xml;
        bool writable;
    } cases[] = {
        {"<a/>", true},
        {"<a>x</a>", true},
        {"<a><b><c/></b><d x=\"1\"/></a>", true},
        {"<a>x<b/>y<c>z</c></a>", true},              // after text, holding text only
        {"<a><b>x<c/></b></a>", true},                // c after text, empty
        {"<a>x<b><c/></b></a>", false},               // b after text holds c
        {"<a>x<b>y<c/></b></a>", false},              // the same, text first inside b
        {"<a><b><c>x<d><e/></d></c></b></a>", false}, // deeper down
    };
    for (const auto& c : cases)
    {
        const auto xml = juce::parseXML(c.xml);
        ASSERT_NE(xml, nullptr) << c.xml;
        EXPECT_EQ(writableOnOneLine(*xml), c.writable) << c.xml;
    }
}
