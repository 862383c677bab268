#pragma once

#include "remote/WingModel.h"

#include <array>

// A wing whose page keys move over pages 1 to 99 (the fader and key wings); it keeps
// the last state packet it applied.
class PagedWingModel : public WingModel
{
public:
    static constexpr int numPages = 100; // pages 1..99, indexed by page

    using WingModel::WingModel;

protected:
    // The page keys at bits upBit and downBit of byte 6: a press moves the page
    // (changePage) when byte 6 changed since the last packet applied. True when the
    // page moved: that is all such a packet does.
    bool turnPage(const uint8_t* packet, int upBit, int downBit, int wingType);
    // Keeps the packet as the last one applied.
    void keepApplied(const uint8_t* packet);

    std::array<uint8_t, 28> lastApplied{};

private:
    PageKeys pageKeys;
};
