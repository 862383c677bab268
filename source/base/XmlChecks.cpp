#include "base/XmlChecks.h"

#include "base/Utf8Text.h"

#include <cctype>
#include <cstring>

namespace
{
bool holdsElements(const juce::XmlElement& element)
{
    for (auto* child : element.getChildIterator())
        if (!child->isTextElement())
            return true;
    return false;
}
} // namespace

bool writableOnOneLine(const juce::XmlElement& element)
{
    // An element written after text is indented, and its own line breaks are written.
    bool afterText = false;
    for (auto* child : element.getChildIterator())
    {
        if (child->isTextElement())
        {
            afterText = true;
            continue;
        }
        if (afterText ? holdsElements(*child) : !writableOnOneLine(*child))
            return false;
        afterText = false;
    }
    return true;
}

std::string withoutUnsafeMarkup(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    size_t i = text.find_first_not_of(" \t\r\n");
    if (i != std::string::npos && text.compare(i, 5, "<?xml") == 0)
    {
        const auto headerEnd = text.find("?>", i);
        i = headerEnd == std::string::npos ? text.size() : headerEnd + 2;
    }
    else
        i = 0;
    out.append(text, 0, i);
    while (i < text.size())
    {
        if (text.compare(i, 2, "<?") == 0)
        {
            const auto end = text.find("?>", i + 2);
            i = end == std::string::npos ? text.size() : end + 2;
        }
        else if (text.compare(i, 9, "<!DOCTYPE") == 0)
        {
            // Ends where JUCE ends it: at the '>' that closes every '<' inside.
            int open = 1;
            for (i += 9; i < text.size() && open > 0; ++i)
                open += text[i] == '<' ? 1 : text[i] == '>' ? -1 : 0;
        }
        else
            out += text[i++];
    }
    return out;
}

namespace
{
bool isSpace(char c)
{
    return c == ' ' || (c >= 9 && c <= 13);
}

// A character that JUCE's reader may take as white space or not, depending on the
// locale: the separator controls and the spaces outside ASCII.
bool mayBeSpace(const char* p)
{
    const auto byte = [p](int i) { return static_cast<unsigned char>(p[i]); };
    if (p[0] >= 0x1c && p[0] <= 0x1f)
        return true;
    if (byte(0) == 0xc2)
        return byte(1) == 0x85 || byte(1) == 0xa0;
    if (byte(0) == 0xe1)
        return (byte(1) == 0x9a && byte(2) == 0x80) || (byte(1) == 0xa0 && byte(2) == 0x8e);
    if (byte(0) == 0xe2)
        return (byte(1) == 0x80 &&
                (byte(2) <= 0x8a || byte(2) == 0xa8 || byte(2) == 0xa9 || byte(2) == 0xaf)) ||
               (byte(1) == 0x81 && byte(2) == 0x9f);
    if (byte(0) == 0xe3)
        return byte(1) == 0x80 && byte(2) == 0x80;
    return false;
}

// A character outside ASCII: JUCE's reader may take it as a letter of a name or not,
// depending on the locale.
bool mayBeNameChar(char c)
{
    return static_cast<unsigned char>(c) >= 0x80;
}

bool isNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == ':' || c == '.';
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool startsWithNoCase(const char* p, const char* prefix)
{
    for (; *prefix != 0; ++p, ++prefix)
        if (*p == 0 || std::tolower(static_cast<unsigned char>(*p)) != *prefix)
            return false;
    return true;
}

// Walks the text as JUCE 7.0.5's XmlDocument reads it, keeping only the position and
// the depth of the element being read. Ends when the outer element ends, the reader
// would run out of input, or the depth passes the bound.
class NestingWalk
{
public:
    NestingWalk(const char* text, int maxDepth) : in(text), maxDepth(maxDepth) {}

    bool run()
    {
        skipSpace(true);
        if (refused || outOfData)
            return !refused;
        if (std::strncmp(in, "<!DOCTYPE", 9) == 0)
            return false;
        if (*in != '<')
            return true;
        if (elementStart() == Start::withChildren)
            enter();
        while (depth > 0 && !outOfData && !refused)
            nextInElement();
        return !refused;
    }

private:
    enum class Start
    {
        none,         // no element: the element around it ends
        empty,        // an element without children (empty, or a broken tag)
        withChildren, // its children follow
    };

    void enter()
    {
        if (++depth > maxDepth)
            refused = true;
    }

    void endOfInput() { outOfData = true; }

    // The reader's skip of white space, comments and processing instructions. Where
    // the reader goes on differently after a space that depends on the locale
    // (`strict`), such a character refuses the text.
    void skipSpace(bool strict)
    {
        for (;;)
        {
            while (isSpace(*in))
                ++in;
            if (strict && mayBeSpace(in))
            {
                refused = true;
                return;
            }
            if (*in == 0)
                return endOfInput();
            if (std::strncmp(in, "<!--", 4) == 0)
            {
                const char* close = std::strstr(in + 4, "-->");
                if (close == nullptr)
                    return endOfInput();
                in = close + 3;
                continue;
            }
            if (in[0] == '<' && in[1] == '?')
            {
                const char* close = std::strstr(in + 2, "?>");
                if (close == nullptr)
                    return endOfInput();
                in = close + 2;
                continue;
            }
            return;
        }
    }

    const char* nameEnd(const char* p)
    {
        while (isNameChar(*p))
            ++p;
        if (mayBeNameChar(*p))
            refused = true;
        return p;
    }

    // At '&'. `inText`: the reader parses an entity that expands to markup; no such
    // expansion is walked, the text is refused.
    void entity(bool inText)
    {
        ++in;
        for (const char* known : {"amp;", "quot;", "apos;", "lt;", "gt;"})
            if (startsWithNoCase(in, known))
            {
                in += std::strlen(known);
                return;
            }
        if (*in == '#')
        {
            ++in;
            if (*in == 'x' || *in == 'X')
            {
                ++in;
                for (int digits = 0; *in != ';'; ++in)
                    if (!isHexDigit(*in) || ++digits > 8)
                        break;
                if (*in == 0) // the reader steps past the end here
                {
                    refused = true;
                    return;
                }
                ++in;
            }
            else if (*in >= '0' && *in <= '9')
            {
                for (int digits = 0;; ++in)
                {
                    if (*in == 0)
                        return;
                    if (*in == ';' || ++digits > 12)
                        break;
                }
                ++in;
            }
            return;
        }
        const char* semicolon = std::strchr(in, ';');
        if (semicolon == nullptr)
            return endOfInput();
        // Without a document type an unknown entity reads as its own name.
        if (inText && in[0] == '<' && semicolon - in > 1)
        {
            refused = true;
            return;
        }
        in = semicolon + 1;
    }

    void quoted()
    {
        const char quote = *in++;
        while (!refused)
        {
            if (*in == 0)
                return endOfInput();
            if (*in == quote)
            {
                ++in;
                return;
            }
            if (*in == '&')
            {
                entity(false);
                if (outOfData)
                    return;
                continue;
            }
            ++in;
        }
    }

    // At '<': the tag's name and attributes.
    Start elementStart()
    {
        ++in;
        const char* end = nameEnd(in);
        if (end == in && !refused)
        {
            skipSpace(true);
            end = nameEnd(in);
            if (end == in)
                return Start::none;
        }
        if (refused)
            return Start::none;
        in = end;
        for (;;)
        {
            skipSpace(true);
            if (refused)
                return Start::none;
            if (outOfData)
                return Start::empty;
            if (in[0] == '/' && in[1] == '>')
            {
                in += 2;
                return Start::empty;
            }
            if (*in == '>')
            {
                ++in;
                return Start::withChildren;
            }
            if (mayBeNameChar(*in))
            {
                refused = true;
                return Start::none;
            }
            if (!isNameChar(*in))
                return Start::empty; // a broken tag: the reader goes on after its name
            in = nameEnd(in);
            skipSpace(true);
            if (refused)
                return Start::none;
            if (outOfData)
                return Start::empty;
            if (*in++ != '=')
                return Start::empty;
            skipSpace(true);
            if (refused)
                return Start::none;
            if (*in != '"' && *in != '\'')
                return Start::empty;
            quoted();
            if (refused)
                return Start::none;
            if (outOfData)
                return Start::empty;
        }
    }

    void text()
    {
        for (;;)
        {
            if (*in == '<')
            {
                if (std::strncmp(in, "<!--", 4) != 0)
                    return;
                const char* close = std::strstr(in + 4, "-->");
                if (close == nullptr)
                    return endOfInput();
                in = close + 3;
                continue;
            }
            if (*in == 0)
                return endOfInput();
            if (*in == '&')
            {
                entity(true);
                if (outOfData || refused)
                    return;
                continue;
            }
            while (*in != '<' && *in != '&' && *in != 0)
                ++in;
        }
    }

    // One step of reading the children of the element at `depth`.
    void nextInElement()
    {
        const char* beforeSpace = in;
        skipSpace(false);
        if (outOfData)
            return;
        if (*in != '<')
        {
            in = beforeSpace;
            return text();
        }
        if (in[1] == '/')
        {
            // The end tag; without a '>' the reader stays put and every open element ends here.
            if (const char* close = std::strchr(in, '>'); close != nullptr)
                in = close + 1;
            --depth;
            return;
        }
        if (std::strncmp(in, "<![CDATA[", 9) == 0)
        {
            const char* close = std::strstr(in + 9, "]]>");
            if (close == nullptr)
                return endOfInput();
            in = close + 3;
            return;
        }
        switch (elementStart())
        {
        case Start::none:
            --depth;
            break;
        case Start::withChildren:
            enter();
            break;
        case Start::empty:
            break;
        }
    }

    const char* in;
    const int maxDepth;
    int depth = 0;
    bool outOfData = false;
    bool refused = false;
};
} // namespace

bool nestsWithin(const std::string& text, int maxDepth)
{
    // The reader stops at a NUL; the text after one is not what it would read.
    if (text.find('\0') != std::string::npos)
        return false;
    return NestingWalk(text.c_str(), maxDepth).run();
}

bool isReadableXml(const std::string& text)
{
    return text.size() <= maxXmlBytes && nestsWithin(text, maxXmlDepth);
}

std::unique_ptr<juce::XmlElement> parseCheckedXml(const juce::String& text)
{
    const auto safe = withoutUnsafeMarkup(text.toStdString());
    if (!isReadableXml(safe))
        return nullptr;
    return juce::parseXML(textFromUtf8(safe));
}
