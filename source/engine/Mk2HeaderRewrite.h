#pragma once

#include "engine/Link2ShowHeader.h"
#include "engine/Mk2ShowMemory.h"

// Rewrites the header page of the show stored in a LINK Mk2 and keeps the records that
// share its 4096-byte sector: the sector is read, erased and written back with the new
// header. The box can only erase whole sectors, so the copy must be complete before
// anything is erased: a failed read ends the rewrite with the box untouched.
class Mk2HeaderRewrite
{
public:
    static constexpr int sectorSize = 4096;
    static constexpr int pageSize = 256;

    explicit Mk2HeaderRewrite(Mk2ShowMemory& box) : box(box) {}

    // True when the new header and the rest of the sector are back in the box.
    bool rewrite(const Link2ShowHeader& header);

private:
    bool readSector(juce::MemoryBlock& sector);

    Mk2ShowMemory& box;
};
