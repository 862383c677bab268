/*
 * Turns typed text into numbers within their range and works out where a selection of fixtures
 * lands. move treats the patch as one line of 8 x 512 channels, shifts each row by the first row's
 * distance to the typed address, and returns nothing as soon as one row does not fit.
 */
#include "windows/PatchAddressMove.h"

#include "base/TypedNumber.h"

#include <algorithm>

namespace
{
constexpr int universes = 8, channels = 512, lastDeviceNumber = 1000000000;

std::optional<int> readWhole(const juce::String& name, int maximum, const juce::String& text,
                             const juce::String& keptText)
{
    if (const auto value = TypedNumber{name, {}, 1.0, (double)maximum, 1.0}.read(text, keptText))
        return (int)*value;
    return std::nullopt;
}
} // namespace

std::optional<int> PatchAddressMove::readUniverse(const juce::String& text, const juce::String& keptText)
{
    return readWhole(TRANS("Universe"), universes, text, keptText);
}

std::optional<int> PatchAddressMove::readChannel(const juce::String& text, const juce::String& keptText)
{
    return readWhole(TRANS("Channel"), channels, text, keptText);
}

std::optional<int> PatchAddressMove::readDeviceNumber(const juce::String& text)
{
    return readWhole(TRANS("Device number"), lastDeviceNumber, text, TRANS("nothing"));
}

std::optional<std::vector<PatchAddressMove::Address>>
PatchAddressMove::move(const std::vector<Row>& selection, int typedUniverse, int typedChannel)
{
    if (selection.empty() || typedUniverse < 1 || typedUniverse > universes || typedChannel < 1 ||
        typedChannel > channels)
        return std::nullopt;
    const auto& first = selection.front();
    const long long du = (long long)typedUniverse - (first.universe + 1);
    const long long dc = (long long)typedChannel - (first.channel + 1);
    std::vector<Address> moved;
    for (const auto& row : selection)
    {
        // With the first row at universe 0, channel 0 and 1/501 typed, du = 0 and dc = 500, so a
        // row at channel 20 gets a = 520: universe 1, channel 8.
        const long long a = (row.universe + du) * channels + row.channel + dc;
        // Tested before the division, which rounds towards zero and would put -3 in universe 0.
        if (a < 0 || a >= (long long)universes * channels)
            return std::nullopt;
        const Address to{(int)(a / channels), (int)(a % channels)};
        // Channel 510 takes a footprint of 2 but not 3.
        if (to.channel + juce::jmax(0, row.footprint) > channels)
            return std::nullopt;
        moved.push_back(to);
    }
    return moved;
}
