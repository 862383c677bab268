/*
 * Scans a number by hand from a null-terminated text; the other two functions wrap that scan, one
 * for a String and one clamping to int.
 */
#include "base/LeadingInteger.h"

#include <algorithm>
#include <limits>

std::optional<juce::int64> leadingInteger(const char* utf8, const char** end)
{
    // One above the largest int, so -2147483648 is read exactly and a longer number still shows as
    // out of range.
    constexpr juce::int64 ceiling = (juce::int64)std::numeric_limits<int>::max() + 1;
    const char* p = utf8;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    bool negative = false;
    if (*p == '-' || *p == '+')
        negative = *p++ == '-';
    if (*p < '0' || *p > '9')
    {
        // The start is reported even when white space or a sign was passed.
        if (end != nullptr)
            *end = utf8;
        return std::nullopt;
    }
    juce::int64 value = 0;
    // Clamping at each digit keeps the product from overflowing 64 bits.
    for (; *p >= '0' && *p <= '9'; ++p)
        value = std::min(ceiling, value * 10 + (*p - '0'));
    if (end != nullptr)
        *end = p;
    return negative ? -value : value;
}

std::optional<juce::int64> leadingInteger(const juce::String& text)
{
    return leadingInteger(text.toRawUTF8());
}

int leadingInt(const char* utf8, const char** end)
{
    return (int)juce::jlimit((juce::int64)std::numeric_limits<int>::min(),
                             (juce::int64)std::numeric_limits<int>::max(),
                             leadingInteger(utf8, end).value_or(0));
}
