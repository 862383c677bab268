#include "engine/Mk2HeaderRewrite.h"

#include <cstring>

bool Mk2HeaderRewrite::rewrite(const Link2ShowHeader& header)
{
    juce::MemoryBlock sector(sectorSize);
    if (!readSector(sector))
        return false;

    if (!box.eraseSector(0) || !box.waitWhileBusy())
        return false;

    auto* bytes = static_cast<uint8_t*>(sector.getData());
    std::memcpy(bytes, header.bytes.data(), Link2ShowHeader::size);
    Link2ShowHeader::updateCrc(bytes);

    // A page that fails ends the rewrite: the box is then busy or gone, and the
    // caller says so.
    int offset = 0;
    while (offset != -1)
        if (!box.writeShowData(offset, sector))
            return false;
    return true;
}

bool Mk2HeaderRewrite::readSector(juce::MemoryBlock& sector)
{
    auto* bytes = static_cast<uint8_t*>(sector.getData());
    for (int address = 0; address < sectorSize; address += pageSize)
        if (!box.readMemory(static_cast<uint32_t>(address), pageSize, bytes + address))
            return false;
    return true;
}
