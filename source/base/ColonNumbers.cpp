/*
 * Reads the fields with one cursor that only moves forward and stores each number once it is
 * complete, so a bad field leaves the earlier ones in place.
 */
#include "base/ColonNumbers.h"

#include <algorithm>
#include <limits>

namespace
{
// Only '0' to '9': other scripts' digits are not numbers here.
bool isAsciiDigit(juce::juce_wchar c)
{
    return c >= '0' && c <= '9';
}
} // namespace

void readColonNumbers(const juce::String& text, int32_t* numbers, int count)
{
    constexpr long long limit = std::numeric_limits<int32_t>::max();
    std::fill(numbers, numbers + count, 0);
    auto p = text.getCharPointer();
    for (int i = 0; i < count; ++i)
    {
        while (!p.isEmpty() && juce::CharacterFunctions::isWhitespace(*p))
            ++p;
        bool negative = false;
        if (*p == '-' || *p == '+')
            negative = (p.getAndAdvance() == '-');
        if (!isAsciiDigit(*p))
            return;
        long long v = 0;
        // Clamping after each digit keeps the product far inside long long, however many digits
        // follow: 99999999999 ends as 2147483647.
        while (isAsciiDigit(*p))
            v = std::min(v * 10 + (p.getAndAdvance() - '0'), limit);
        numbers[i] = static_cast<int32_t>(negative ? -v : v);
        // "144:60" with a count of 3 stops here after 60, leaving 144, 60, 0.
        if (*p != ':')
            return;
        ++p;
    }
}
