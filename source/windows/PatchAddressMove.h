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

    // The decimal number at the start of a field (blanks and a sign allowed), 0 when
    // the field does not start with one.
    static int leadingNumber(const juce::String& text);
    // The same, or nothing when the text does not start with a number. Numbers are
    // held within +-1000000000, far beyond any address or device number.
    static std::optional<int> leadingInt(const juce::String& text);

    // The new address of every row, in row order, or nothing when the typed address
    // lies outside universes 1-8 and channels 1-512 or a fixture would leave the eight
    // universes or not fit its footprint into its universe: such a move is refused whole.
    static std::optional<std::vector<Address>> move(const std::vector<Row>& selection, int typedUniverse,
                                                    int typedChannel);
};
