#pragma once

#include <juce_core/juce_core.h>

#include <array>

// One "DmxOutput" settings row: an Art-Net node, a LINK or a LINK2 USB interface.
// Rows come from the show as "ThingID|Value" texts; the Value is the record text
// that compose* builds.
struct DmxOutputRecord
{
    enum class Kind
    {
        none,
        artnet,
        link,
        link2
    };

    // "ARTNET" anywhere, else "|LINK|", else "|LINK2|", in that order.
    static Kind detect(const juce::String& rowText);

    // Reads a "ThingID|Value" row text. Fields that do not parse keep their presets
    // (mask and port -1 for Art-Net; serial number and MIDI flag 0).
    static DmxOutputRecord read(const juce::String& rowText);

    Kind kind = Kind::none;
    int fieldsRead = 0;
    int thingId = -1;
    int universeMask = -1;
    int port = -1;
    std::array<int, 4> octets{};
    juce::String nodeAddress; // the octets after the broadcast rule, "%d.%d.%d.%d"
    int physical = 0;
    int startUniverse = 0;
    int serialNumber = 0;
    int midiEnabled = 0;

    // An Art-Net row needs its address (seven fields, the older form) to be used;
    // USB rows are always usable.
    bool isUsable() const;
    bool isBroadcast() const { return nodeAddress == broadcastAddress; }
    bool midiInput() const { return kind == Kind::link2 && midiEnabled == 1; }

    // The record text (without the ThingID) of what was read.
    juce::String toRecordText() const;

    // Records from the connection editor's fields; texts go in as typed.
    static int universeMaskOf(const std::array<bool, 8>& universeOn);
    static juce::String composeArtnet(int mask, const juce::String& portText, bool broadcast,
                                      const juce::String& nodeAddressText, const juce::String& physicalText,
                                      const juce::String& startUniverseText);
    static juce::String composeLink(int mask, const juce::String& serialText);
    static juce::String composeLink2(int mask, const juce::String& serialText, bool midiEnabled);

    static constexpr const char* broadcastAddress = "255.255.255.255";
    static constexpr const char* defaultRecord = "ARTNET|1|6454|255.255.255.255|0|0";
};

// scanf-style reading of "%d" and "%f" fields with literal separators: returns how
// many fields were read before the first mismatch. Out-of-range integers saturate,
// non-finite numbers end the read.
int scanRecordFields(const juce::String& text, const char* pattern, int* ints[], double* doubles[]);
