#pragma once

#include "engine/DmxOutputRecord.h"
#include "engine/UdpSender.h"

#include <array>
#include <cstdint>
#include <memory>

// One Art-Net connection: every frame, one 530-byte ArtDmx packet per universe
// whose bit is set in the mask, all with the same sequence byte.
class ArtnetComms
{
public:
    static constexpr int packetSize = 530;
    static constexpr int headerSize = 18;
    using Packet = std::array<uint8_t, packetSize>;

    // Takes the fields of an Art-Net record; open() creates the socket.
    explicit ArtnetComms(const DmxOutputRecord& record);

    // The console line announcing the connection.
    juce::String describe() const;

    // Creates the socket, with broadcast permission exactly for 255.255.255.255.
    void open();

    // Sends the enabled universes of a 4096-value frame.
    void sendFrame(const uint8_t* frame);

    bool isBroadcast() const { return nodeAddress == DmxOutputRecord::broadcastAddress; }
    UdpSender* getSender() const { return sender.get(); }

    // The fixed part of an ArtDmx packet: ID, OpCode, version 14, sequence,
    // physical and the length 512 (big-endian).
    static void writeHeader(uint8_t* packet, uint8_t sequence, int physical);
    // The 16-bit Universe field, low byte first.
    static void writeUniverse(uint8_t* packet, int universe);

    juce::String nodeAddress;
    int port = 0;
    uint8_t sequence = 0;
    int universeMask = 0;
    int physical = 0;
    int startUniverse = 0;

private:
    std::unique_ptr<UdpSender> sender;
    Packet packet{};
};
