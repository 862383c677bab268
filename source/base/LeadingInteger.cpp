#include "base/LeadingInteger.h"

#include <algorithm>
#include <limits>

std::optional<juce::int64> leadingInteger(const juce::String& text)
{
    constexpr juce::int64 ceiling = (juce::int64)std::numeric_limits<int>::max() + 1;
    auto p = text.getCharPointer();
    while (p.isWhitespace())
        ++p;
    bool negative = false;
    if (*p == '-' || *p == '+')
        negative = *p++ == '-';
    if (*p < '0' || *p > '9')
        return std::nullopt;
    juce::int64 value = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        value = std::min(ceiling, value * 10 + (*p - '0'));
    return negative ? -value : value;
}
