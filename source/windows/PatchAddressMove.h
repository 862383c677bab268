#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

// Moving patched fixtures to a typed address: the first selected fixture goes to the
// typed universe and channel, the others keep their distance to it in absolute
// channels, running on into the next universe. Universes and channels count from 0
// in the rows and from 1 in what is typed.
class PatchAddressMove
{
public:
    struct Row
    {
        int universe = 0, channel = 0;
        int footprint = 0; // channels the fixture's mode uses
    };
    struct Address
    {
        int universe = 0, channel = 0;
        bool operator==(const Address& other) const
        {
            return universe == other.universe && channel == other.channel;
        }
    };

    // What is typed into the address dialog (universe 1-8, channel 1-512) and the drop's
    // first device number (1 to 1000000000, far beyond any patch), each read as a whole
    // number within its range or not at all: "7abc", "1,5", "-1" and a blank field give
    // nothing, after the console line naming the field, the text and `keptText`.
    static std::optional<int> readUniverse(const juce::String& text, const juce::String& keptText);
    static std::optional<int> readChannel(const juce::String& text, const juce::String& keptText);
    static std::optional<int> readDeviceNumber(const juce::String& text);

    // The new address of every row, in row order, or nothing when the typed address
    // lies outside universes 1-8 and channels 1-512 or a fixture would leave the eight
    // universes or not fit its footprint into its universe: such a move is refused whole.
    static std::optional<std::vector<Address>> move(const std::vector<Row>& selection, int typedUniverse,
                                                    int typedChannel);
};
