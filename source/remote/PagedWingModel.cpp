/*
 * Turns a wing's page by two key bits of byte 6, judged against the packet that keepApplied stored
 * last.
 */
#include "remote/PagedWingModel.h"

#include "remote/WingPackets.h"

#include <cstring>

bool PagedWingModel::turnPage(const uint8_t* packet, int upBit, int downBit, int wingType)
{
    // Asked before the byte comparison, so pageKeys sees repeated packets too.
    const int step = pageKeys.step(WingPackets::isPressed(packet, 6, upBit),
                                   WingPackets::isPressed(packet, 6, downBit), page, 1, numPages - 1, false);
    if (packet[6] == lastApplied[6] || step == 0)
        return false;
    changePage(wingType, step);
    return true;
}

void PagedWingModel::keepApplied(const uint8_t* packet)
{
    std::memcpy(lastApplied.data(), packet, lastApplied.size());
}
