#include "windows/PatchAddressMove.h"

#include "base/LeadingInteger.h"

#include <algorithm>

std::optional<int> PatchAddressMove::leadingInt(const juce::String& text)
{
    constexpr juce::int64 limit = 1000000000;
    if (const auto value = leadingInteger(text))
        return (int)juce::jlimit(-limit, limit, *value);
    return std::nullopt;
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
