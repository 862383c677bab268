#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// The show's "DmxOutput" rows as the DMX Outputs page lists them: the connections it
// can read first, in row order, then one empty line for each row it cannot read (no
// type marker, or an Art-Net row without its address), which can be deleted but
// not edited.
class OutputConnectionList
{
public:
    enum DeviceType
    {
        artnet = 1,
        link = 2,
        link2 = 3
    };

    struct Connection
    {
        int thingId = 0;
        int deviceType = artnet;
        int universeMask = 0;
        int udpPort = 0;
        int physicalPort = 0;
        int startUniverse = 0;
        juce::String serialText;      // USB: the serial number in decimal, "0" for any
        juce::String nodeAddressText; // Art-Net: "a.b.c.d" after the broadcast rule
        int midiFlag = 0;
        // The three columns: "Universes", "Destination", "Settings".
        juce::String universesText, deviceText, settingsText;
    };

    // From "ThingID|Value" row texts, in their order.
    static OutputConnectionList fromRows(const std::vector<juce::String>& rows);
    // The open show's rows.
    static OutputConnectionList load();

    int getNumRows() const { return (int)(connections.size() + unreadThingIds.size()); }
    // The connection on a table line; null for a line beyond the list or an unread row.
    const Connection* connectionAt(int line) const;
    // The ThingID of any line, read or not; 0 when there is none.
    int thingIdAt(int line) const;

    // "1,2,5" for the mask's universes, ascending; empty for none.
    static juce::String universesText(int mask);
    // The device names, not translated.
    static juce::String deviceName(int deviceType);

    std::vector<Connection> connections;
    std::vector<int> unreadThingIds;
};
