#include "base/XmlChecks.h"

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
