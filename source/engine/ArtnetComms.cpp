/*
 * Sends DMX frames as Art-Net packets over UDP. The constructor only copies the record, and until
 * open() has created the sender, sendFrame does nothing. Each frame reuses one packet buffer: the
 * header is written once, then the universe number and 512 values are replaced for each enabled
 * universe.
 */
#include "engine/ArtnetComms.h"

#include <cstring>

ArtnetComms::ArtnetComms(const DmxOutputRecord& record)
    : nodeAddress(record.nodeAddress), port(record.port), universeMask(record.universeMask),
      physical(record.physical), startUniverse(record.startUniverse)
{
}

juce::String ArtnetComms::describe() const
{
    juce::StringArray universes;
    for (int j = 0; j < 8; ++j)
        if ((universeMask & (1 << j)) != 0)
            universes.add(juce::String(j + 1));
    const juce::String list = universes.joinIntoString(",");

    juce::String line = TRANS("Starting Art-Net") + " (";
    if (isBroadcast())
        line << "broadcast universe " << list << " to";
    else
        line << "unicast universe " << list << " to node " << nodeAddress;
    line << " port " << port << ")";
    return line;
}

void ArtnetComms::open()
{
    sender = std::make_unique<UdpSender>(isBroadcast());
}

void ArtnetComms::writeHeader(uint8_t* p, uint8_t sequenceByte, int physicalPort)
{
    std::memcpy(p, "Art-Net", 8); // with its terminating zero
    p[8] = 0x00;                  // OpCode ArtDmx 0x5000, low byte first
    p[9] = 0x50;
    p[10] = 0;  // protocol version, high byte
    p[11] = 14; // protocol version, low byte
    p[12] = sequenceByte;
    p[13] = (uint8_t)(physicalPort & 0xff);
    // Zeroes the universe field, so writeUniverse has to come after writeHeader.
    p[14] = 0;
    p[15] = 0;
    p[16] = 0x02; // length 512, high byte first
    p[17] = 0x00;
}

void ArtnetComms::writeUniverse(uint8_t* p, int universe)
{
    // Universe 256 becomes the bytes 0 and 1.
    p[14] = (uint8_t)(universe & 0xff);
    p[15] = (uint8_t)((universe >> 8) & 0xff);
}

void ArtnetComms::sendFrame(const uint8_t* frame)
{
    if (sender == nullptr)
        return;
    writeHeader(packet.data(), sequence, physical);
    for (int j = 0; j < 8; ++j)
    {
        if ((universeMask & (1 << j)) == 0)
            continue;
        // j selects both the universe number and the 512-value block, so a disabled universe
        // leaves a gap and the later ones do not move up. With startUniverse 4 and mask 5, blocks
        // 0 and 2 go to universes 4 and 6.
        writeUniverse(packet.data(), (startUniverse + j) & 0xffff);
        std::memcpy(packet.data() + headerSize, frame + j * 512, 512);
        sender->send(nodeAddress, port, packet.data(), packetSize);
        // Takes effect with the next frame's header; the packets of this frame share the value
        // written before the loop.
        ++sequence;
    }
}
