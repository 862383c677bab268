/*
 * Turns the stored DmxOutput rows into the lines of the connection list. Rows that give a usable
 * record become connections with their display texts; of the others only the id is kept. Line
 * numbers run through the connections first and then through the unread ids, which is how
 * thingIdAt can still name a row that has no connection.
 */
#include "preferences/OutputConnectionList.h"

#include "database/ThingModel.h"
#include "engine/DmxOutputRecord.h"

namespace
{
// Reads the device type, address, port and serial, so these must be set before it is called. A
// serial of "0" means any box.
juce::String settingsTextOf(const OutputConnectionList::Connection& c)
{
    if (c.deviceType == OutputConnectionList::artnet)
    {
        if (c.nodeAddressText == DmxOutputRecord::broadcastAddress)
            return TRANS("Broadcast to port") + " " + juce::String(c.udpPort);
        return TRANS("Unicast to") + " " + c.nodeAddressText + " port " + juce::String(c.udpPort);
    }
    if (c.serialText != "0")
        return TRANS("Serial number") + " " + c.serialText;
    return TRANS("Any connected box");
}
} // namespace

OutputConnectionList OutputConnectionList::fromRows(const std::vector<juce::String>& rows)
{
    OutputConnectionList list;
    for (const auto& row : rows)
    {
        const auto record = DmxOutputRecord::read(row);
        if (record.kind == DmxOutputRecord::Kind::none || !record.isUsable())
        {
            // The id is the number in front of the first "|": a row starting with "17|" gives 17,
            // even if the rest cannot be read.
            list.unreadThingIds.push_back(row.upToFirstOccurrenceOf("|", false, false).getIntValue());
            continue;
        }
        Connection c;
        c.thingId = record.thingId;
        c.universeMask = record.universeMask;
        switch (record.kind)
        {
        case DmxOutputRecord::Kind::artnet:
            c.deviceType = artnet;
            c.udpPort = record.port;
            c.physicalPort = record.physical;
            c.startUniverse = record.startUniverse;
            c.nodeAddressText = record.nodeAddress;
            break;
        case DmxOutputRecord::Kind::link:
            c.deviceType = link;
            c.serialText = juce::String(record.serialNumber);
            break;
        case DmxOutputRecord::Kind::link2:
            c.deviceType = link2;
            c.serialText = juce::String(record.serialNumber);
            c.midiFlag = record.midiEnabled;
            break;
        // Such rows were skipped above; the case only completes the switch.
        case DmxOutputRecord::Kind::none:
            break;
        }
        // The texts are made from the fields filled in above, so they have to come after the
        // switch.
        c.universesText = universesText(c.universeMask);
        c.deviceText = deviceName(c.deviceType);
        c.settingsText = settingsTextOf(c);
        list.connections.push_back(c);
    }
    return list;
}

OutputConnectionList OutputConnectionList::load()
{
    return fromRows(ThingModel().getThings("DmxOutput"));
}

// Null also for the lines of unread rows, which have an id but no connection.
const OutputConnectionList::Connection* OutputConnectionList::connectionAt(int line) const
{
    if (line < 0 || line >= (int)connections.size())
        return nullptr;
    return &connections[(size_t)line];
}

int OutputConnectionList::thingIdAt(int line) const
{
    if (const auto* c = connectionAt(line))
        return c->thingId;
    const int unread = line - (int)connections.size();
    if (unread < 0 || unread >= (int)unreadThingIds.size())
        return 0;
    return unreadThingIds[(size_t)unread];
}

// Bit 0 counts as universe 1, so a mask of 5 gives "1,3" and a mask of 0 an empty text.
juce::String OutputConnectionList::universesText(int mask)
{
    juce::StringArray numbers;
    for (int u = 1; u <= 8; ++u)
        if ((mask & (1 << (u - 1))) != 0)
            numbers.add(juce::String(u));
    return numbers.joinIntoString(",");
}

// The editor offers these same names as its choices, so a change here shows in both places. An
// unknown type gives an empty name.
juce::String OutputConnectionList::deviceName(int deviceType)
{
    switch (deviceType)
    {
    case artnet:
        return "Art-Net";
    case link:
        return "Torvex USB device (LINK/RDM/TALVO)";
    case link2:
        return "Torvex DMX USB LINK Mk2";
    default:
        return {};
    }
}
