#include "windows/PatchAddressMove.h"

#include <algorithm>

std::optional<int> PatchAddressMove::leadingInt(const juce::String& text)
{
    constexpr long long limit = 1000000000;
    auto p = text.getCharPointer();
    while (p.isWhitespace())
        ++p;
    bool negative = false;
    if (*p == '-' || *p == '+')
        negative = *p++ == '-';
    if (!p.isDigit())
        return std::nullopt;
    long long value = 0;
    for (; p.isDigit(); ++p)
        value = std::min(limit, value * 10 + (*p - '0'));
    return (int)(negative ? -value : value);
}

int PatchAddressMove::leadingNumber(const juce::String& text)
{
    return leadingInt(text).value_or(0);
}

std::optional<std::vector<PatchAddressMove::Address>>
PatchAddressMove::move(const std::vector<Row>& selection, int typedUniverse, int typedChannel)
{
    constexpr int universes = 8, channels = 512;
    if (selection.empty() || typedUniverse < 1 || typedUniverse > universes || typedChannel < 1 ||
        typedChannel > channels)
        return std::nullopt;
    const auto& first = selection.front();
    const long long du = (long long)typedUniverse - (first.universe + 1);
    const long long dc = (long long)typedChannel - (first.channel + 1);
    std::vector<Address> moved;
    for (const auto& row : selection)
    {
        const long long a = (row.universe + du) * channels + row.channel + dc;
        if (a < 0 || a >= (long long)universes * channels)
            return std::nullopt;
        const Address to{(int)(a / channels), (int)(a % channels)};
        if (to.channel + juce::jmax(0, row.footprint) > channels)
            return std::nullopt;
        moved.push_back(to);
    }
    return moved;
}
