#pragma once

#include <juce_core/juce_core.h>

#include <array>

// The connection editor's rules: how many universes each device can send, which
// universes stay on when one is switched on, and the Art-Net fields a connection
// gets when it is switched to Art-Net.
namespace ConnectionEditorRules
{
using Universes = std::array<bool, 8>;

// 1 for a LINK, 2 for a LINK Mk2 (1 when its second port is a MIDI input), 8 for
// Art-Net.
int universeLimit(int deviceType, bool midiEnabled);
// The first `limit` universes that are on stay on; the rest go off.
Universes keepAllowed(Universes on, int limit);
// Universe `index` (0..7) was just switched on: a device with one universe keeps only
// it, a LINK Mk2 without MIDI keeps it and the lowest other one that was on, Art-Net
// keeps them all.
Universes afterSwitchingOn(Universes on, int index, int deviceType, bool midiEnabled);

// The Art-Net fields of the editor, as texts.
struct ArtnetFields
{
    juce::String udpPort;
    bool broadcast = true;
    juce::String nodeAddress;
    juce::String physicalPort;
    juce::String startUniverse;
};
// A connection switched to Art-Net keeps what it has that can be read, and takes
// the defaults of a new connection for the rest: port 6454 in place of a port that
// is no number above 0, broadcast in place of an address that is not four octets,
// 0 for an empty sub-net or first universe.
ArtnetFields artnetDefaults(ArtnetFields fields);
// Four decimal octets 0..255 joined by ".".
bool isNodeAddress(const juce::String& text);

constexpr int defaultUdpPort = 6454;
} // namespace ConnectionEditorRules
