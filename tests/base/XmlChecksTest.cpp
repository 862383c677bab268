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

namespace
{
std::string repeated(const std::string& piece, int times)
{
    return juce::String::repeatedString(juce::String(piece), times).toStdString();
}
} // namespace

// How deep JUCE's reader goes, counted by hand for each text (the levels whose
// children it reads), including texts where a naive count of tags would differ from
// the reader's: quotes, entities that run past a quote, broken tags, comments. A text
// the reader could walk either way is refused at any depth (-1).
TEST(XmlChecks, NestingIsCountedAsJuceReadsIt)
{
    const std::string r = "<r>";
    const struct
    {
        const char* name;
        std::string text;
        int depth;
    } cases[] = {
        {"not XML", "plain text", 0},
        {"one empty element", "<a/>", 0},
        {"elements in a row", "<r>" + repeated("<a></a>", 1000) + "</r>", 2},
        {"at the bound", repeated("<a>", maxXmlDepth), maxXmlDepth},
        {"past the bound", repeated("<a>", maxXmlDepth + 1), maxXmlDepth + 1},
        {"the crash of a settings value", repeated("<a>", 333000), 333000},
        {"closed as it goes", repeated("<a>", 50) + repeated("</a>", 50) + repeated("<b>", 20), 50},
        {"attributes", repeated("<a x='1' y = \"2\">", 70), 70},
        {"an end tag inside quotes", r + repeated("<a v=\"/>\">", 70), 71},
        {"an entity running past its quote", r + repeated("<a v=\"&x\"/>;\">", 70), 71},
        {"a numeric entity that takes the quote", r + repeated("<a v=\"&#x\"/>\">", 70), 71},
        {"broken tags: the reader goes on in the text", r + repeated("<a !\"<b>\"", 70), 71},
        {"a tag without '='", r + repeated("<a x><b>", 70), 71},
        {"an end tag without its '>'", repeated("<a>", 10) + "</a", 10},
        {"tags inside a comment", r + "<!--" + repeated("<a>", 100) + "-->", 1},
        {"tags inside CDATA", r + "<![CDATA[" + repeated("<a>", 100) + "]]>", 1},
        {"tags inside a processing instruction", r + "<?x " + repeated("<a>", 100) + "?>", 1},
        {"text outside ASCII", "<r>\xc3\xa9<a>\xe2\x82\xac</a></r>", 2},
        {"many entries", "<r>" + repeated("<v name=\"k\" val=\"x\"/>", 50000) + "</r>", 1},
        {"an entity naming markup", "<r>&<a><a>;</r>", -1},
        {"a character outside ASCII in a tag", "<r\xc2\xa0><a></a></r>", -1},
        {"a character outside ASCII before an attribute", "<r \xc3\xa9=\"1\"><a></a></r>", -1},
        {"a no-break space before the element", "\xc2\xa0<a></a>", -1},
        {"a text that starts outside ASCII",
         "\xc3\x91"
         "and\xc3\xba <a>",
         0},
        {"a NUL byte", std::string("<r>\0<a>", 7), -1},
        {"a numeric entity at the very end", "<r v=\"&#x", -1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.depth < 0)
        {
            EXPECT_FALSE(nestsWithin(c.text, 1000000));
            continue;
        }
        EXPECT_TRUE(nestsWithin(c.text, c.depth));
        if (c.depth > 0)
            EXPECT_FALSE(nestsWithin(c.text, c.depth - 1));
        EXPECT_EQ(isReadableXml(c.text), c.depth <= maxXmlDepth && c.text.size() <= maxXmlBytes);
    }
}

// The one checked parse: a text past the bounds gives nothing (JUCE never sees it),
// one within them the element JUCE reads.
TEST(XmlChecks, TheCheckedParseRefusesTextsPastItsBounds)
{
    const auto deep = [](int levels)
    { return juce::String(repeated("<a>", levels) + repeated("</a>", levels)); };
    const auto atBound = parseCheckedXml(deep(maxXmlDepth));
    ASSERT_NE(atBound, nullptr);
    int levels = 0;
    for (const auto* e = atBound.get(); e != nullptr; e = e->getFirstChildElement())
        ++levels;
    EXPECT_EQ(levels, maxXmlDepth);
    EXPECT_EQ(parseCheckedXml(deep(maxXmlDepth + 1)), nullptr);
    EXPECT_EQ(parseCheckedXml(juce::String(repeated("<a>", 30000))), nullptr);

    // Size: a shallow text just within and just past the limit.
    const std::string open = "<r v=\"", close = "\"/>";
    const auto sized = [&](size_t bytes)
    { return juce::String(open + std::string(bytes - open.size() - close.size(), 'x') + close); };
    EXPECT_NE(parseCheckedXml(sized(maxXmlBytes)), nullptr);
    EXPECT_EQ(parseCheckedXml(sized(maxXmlBytes + 1)), nullptr);

    // Markup the program never writes is still left out first.
    const auto xml = parseCheckedXml("<a>x<?pi?>y</a>");
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getAllSubText(), "xy");
}
