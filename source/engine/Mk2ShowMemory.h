#pragma once

#include "engine/Link2ShowHeader.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

// The show memory of a connected LINK Mk2, as the standalone export and its window use
// it. The USB interface driver implements it over the interface's messages; every
// operation returns false when the box is not a second-generation interface, a send is
// not taken whole, or the reply does not come within its attempts.
class Mk2ShowMemory
{
public:
    virtual ~Mk2ShowMemory() = default;

    virtual bool isConnected() const = 0;
    virtual bool isSecondGeneration() const = 0;
    virtual int getSerialNumber() const = 0;

    // The five bytes of the parameters reply (up to 100 attempts, 10 ms apart).
    virtual bool readParameters(std::array<uint8_t, 5>& reply) = 0;

    // Bytes 0 to 141 of the stored header page; 142 to 255 become zero. header is left
    // unchanged on failure.
    virtual bool getCurrentShowHeader(Link2ShowHeader& header) = 0;

    // The memory capacity in bytes and whether the box is erasing or writing.
    virtual bool showQuery(uint32_t& memorySize, bool& busy) = 0;

    // Queries the status up to 100 times while the box reports busy: true once it is
    // idle; false on a failed query or a box still busy after the last.
    bool waitWhileBusy();

    // Writes the 256-byte page of image at offset (a short last page filled with 0xFF),
    // waits while the box is busy, then advances offset, to -1 after the last page. A
    // failure leaves offset as it was.
    virtual bool writeShowData(int& offset, const juce::MemoryBlock& image) = 0;

    // count bytes of memory from address into dest (one memory read, up to 100 attempts
    // 10 ms apart for the reply).
    virtual bool readMemory(uint32_t address, uint16_t count, uint8_t* dest) = 0;

    // The show-memory commands; each is only sent, the box does not answer them.
    virtual bool eraseSector(uint16_t sector) = 0; // "ERSE", 4096 bytes
    virtual bool eraseBlock(uint16_t block) = 0;   // "ERAS", 65536 bytes
    virtual bool startShow() = 0;                  // "STAR"
    virtual bool stopShow() = 0;                   // "STOP"
};
