/*
 * Checks the conversion of raw UTF-8 bytes into juce::String, where malformed input must turn into
 * U+FFFD and never be dropped or passed on. A table feeds short sequences through the
 * pointer-and-length call, its std::string overload and the strictness check, which must all
 * agree. Longer texts then show that ordinary string operations work on the result, and the last
 * test covers C strings, memory blocks and files.
 */
#include "base/Utf8Text.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
const std::string fffd = "\xEF\xBF\xBD";

// Compares as bytes, with the length given explicitly, so a mismatch in encoding shows up
// directly.
std::string bytesOf(const juce::String& text)
{
    return std::string(text.toRawUTF8(), text.getNumBytesAsUTF8());
}
} // namespace

// Expected results follow the UTF-8 definition (RFC 3629) and the Unicode rule of
// one U+FFFD per maximal invalid subpart.
TEST(Utf8Text, InvalidSequencesBecomeOneReplacementEach)
{
    struct Case
    {
        const char* what;
        std::string in;
        std::string out;
        // Counts code points, not bytes: "Caf\xC3\xA9" is five bytes but four characters.
        int characters;
    };
    // E2 82 at the end is a valid start cut short, so both bytes share one U+FFFD. In ED A0 80 the
    // A0 can never follow ED, so each of the three bytes gets its own. NUL is replaced too,
    // although UTF-8 permits it, and so it counts as not strict.
    const Case cases[] = {
        {"ASCII", "Front wash", "Front wash", 10},
        {"two-byte", "Caf\xC3\xA9", "Caf\xC3\xA9", 4},
        {"three-byte", "\xE2\x82\xAC 5", "\xE2\x82\xAC 5", 3},
        {"four-byte", "\xF0\x9F\x8E\xAD", "\xF0\x9F\x8E\xAD", 1},
        {"highest code points of each length", "\xDF\xBF\xEF\xBF\xBF\xF4\x8F\xBF\xBF",
         "\xDF\xBF\xEF\xBF\xBF\xF4\x8F\xBF\xBF", 3},
        {"last before the surrogates", "\xED\x9F\xBF", "\xED\x9F\xBF", 1},
        {"lone continuation byte", "a\x80z", "a" + fffd + "z", 3},
        {"overlong NUL C0 80", "a\xC0\x80z", "a" + fffd + fffd + "z", 4},
        {"overlong C1", "\xC1\xBF", fffd + fffd, 2},
        {"overlong E0 80 80", "\xE0\x80\x80", fffd + fffd + fffd, 3},
        {"overlong F0 80 80 80", "\xF0\x80\x80\x80", fffd + fffd + fffd + fffd, 4},
        {"surrogate ED A0 80", "\xED\xA0\x80", fffd + fffd + fffd, 3},
        {"above U+10FFFF", "\xF4\x90\x80\x80", fffd + fffd + fffd + fffd, 4},
        {"F5 lead", "\xF5\x80", fffd + fffd, 2},
        {"FF", "x\xFF", "x" + fffd, 2},
        {"cut short at the end", "ab\xE2\x82", "ab" + fffd, 3},
        {"cut short before ASCII", "\xF0\x9F\x8Ez", fffd + "z", 2},
        {"cut short before a valid sequence", "\xE2\xC3\xA9", fffd + "\xC3\xA9", 2},
        {"embedded NUL", std::string("a\0b", 3), "a" + fffd + "b", 3},
        {"only NUL", std::string(1, '\0'), fffd, 1},
        {"empty", "", "", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The explicit size carries the conversion past an embedded NUL.
        const auto text = textFromUtf8(c.in.data(), c.in.size());
        EXPECT_EQ(bytesOf(text), c.out);
        EXPECT_EQ(text.length(), c.characters);
        EXPECT_EQ(textFromUtf8(c.in), text);
        // Strict UTF-8 is exactly the text that comes through unchanged.
        EXPECT_EQ(isStrictUtf8(c.in.data(), c.in.size()), c.in == c.out);
    }
}

TEST(Utf8Text, LongHostileTextIsFullyUsable)
{
    // The shape that made juce::String copy past its buffer: a byte that decodes to
    // nothing, then a few thousand more.
    for (const std::string& lead : {std::string("\x80"), std::string("\xC0\x80")})
    {
        const std::string in = lead + std::string(4000, 'A') + "\xC0\x80" + std::string(10, 'B');
        const auto text = textFromUtf8(in);
        // Each lead byte is invalid by itself, so bytes equal replacements: 1 or 2, for totals of
        // 4013 and 4014 characters.
        const int leadCharacters = static_cast<int>(lead.size());
        EXPECT_EQ(text.length(), leadCharacters + 4000 + 2 + 10);
        EXPECT_EQ(text.substring(leadCharacters, leadCharacters + 4000),
                  juce::String::repeatedString("A", 4000));
        EXPECT_EQ(bytesOf(text.getLastCharacters(12)), fffd + fffd + "BBBBBBBBBB");
        EXPECT_TRUE(juce::CharPointer_UTF8::isValidString(text.toRawUTF8(), (int)text.getNumBytesAsUTF8()));
    }
}

TEST(Utf8Text, CStringsDocumentsAndFiles)
{
    EXPECT_EQ(textFromCString(nullptr), juce::String());
    EXPECT_EQ(bytesOf(textFromCString("no such table: \xFF")), "no such table: " + fffd);

    // A byte-order mark goes only at the very start of a document.
    const std::string bom = "\xEF\xBB\xBF";
    // The leading mark is dropped, the second one stays as text, and the stray C0 becomes one
    // U+FFFD.
    const std::string doc = bom + "12|Acme" + bom + "\xC0";
    const juce::MemoryBlock block(doc.data(), doc.size());
    EXPECT_EQ(bytesOf(documentFromUtf8(block)), "12|Acme" + bom + fffd);
    EXPECT_EQ(documentFromUtf8(juce::MemoryBlock()), juce::String());

    juce::TemporaryFile file(".language");
    ASSERT_TRUE(file.getFile().replaceWithData(doc.data(), doc.size()));
    EXPECT_EQ(bytesOf(textFromFile(file.getFile())), "12|Acme" + bom + fffd);
    // A missing file gives the same empty string as an empty document, so the result alone can't
    // tell them apart.
    EXPECT_EQ(textFromFile(file.getFile().getSiblingFile("missing.language")), juce::String());
}
