#include "base/OneLineXml.h"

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
