#pragma once

#include "engine/Mk2ShowMemory.h"

#include <algorithm>
#include <vector>

// The show memory of a LINK Mk2 kept in memory: pages written land in a byte image,
// each erase or write keeps the box busy for a few status queries, and single
// operations can be made to fail.
class FakeMk2ShowMemory : public Mk2ShowMemory
{
public:
    uint32_t capacity = 1000000;
    int busyAnswers = 2;      // busy replies after each erase and each page
    bool neverIdle = false;   // busy for ever after an erase or a write
    int failQueryNumber = 0;  // the nth status query fails (1 = the first), 0 none
    bool failErase = false;   // "ERAS" is not sent
    int failWriteOffset = -2; // the page at this offset is not written

    std::vector<uint8_t> bytes; // what was written, from address 0
    std::vector<uint16_t> erasedBlocks;
    std::vector<int> writtenOffsets;
    int queries = 0;

    bool isConnected() const override { return true; }
    bool isSecondGeneration() const override { return true; }
    int getSerialNumber() const override { return 1234; }
    bool readParameters(std::array<uint8_t, 5>& reply) override
    {
        reply = {8, 4, 0, 0, 0};
        return true;
    }
    bool getCurrentShowHeader(Link2ShowHeader& header) override
    {
        header = Link2ShowHeader();
        return true;
    }

    bool showQuery(uint32_t& memorySize, bool& busy) override
    {
        if (++queries == failQueryNumber)
            return false;
        memorySize = capacity;
        busy = neverIdle || busyLeft > 0;
        if (busyLeft > 0)
            --busyLeft;
        return true;
    }

    bool writeShowData(int& offset, const juce::MemoryBlock& image) override
    {
        if (offset == failWriteOffset || offset < 0)
            return false;
        const auto size = (int)image.getSize();
        const int remaining = size - offset;
        std::vector<uint8_t> page(256, 0xFF);
        std::copy_n(static_cast<const uint8_t*>(image.getData()) + offset, std::min(remaining, 256),
                    page.begin());
        if (bytes.size() < (size_t)offset + 256)
            bytes.resize((size_t)offset + 256, 0xFF);
        std::copy(page.begin(), page.end(), bytes.begin() + offset);
        writtenOffsets.push_back(offset);
        busyLeft = busyAnswers;
        offset = remaining <= 256 ? -1 : offset + 256;
        return true;
    }

    bool readMemory(uint32_t, uint16_t, uint8_t*) override { return false; }
    bool eraseSector(uint16_t) override { return false; }
    bool eraseBlock(uint16_t block) override
    {
        if (failErase)
            return false;
        erasedBlocks.push_back(block);
        busyLeft = busyAnswers;
        return true;
    }
    bool startShow() override { return true; }
    bool stopShow() override { return true; }

private:
    int busyLeft = 0;
};
