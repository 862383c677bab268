#include "remote/KeyWingModel.h"

#include "remote/WingPackets.h"

#include <cstring>

namespace
{
constexpr int wingType = 9;
} // namespace

KeyWingModel::KeyWingModel(const WingEndpoint& endpoint, WingEventSink& sink, WingDisplayRequests& display)
    : WingModel(endpoint, sink, display)
{
}

void KeyWingModel::applyStatePacket(const uint8_t* packet)
{
    const int step = pageKeys.step(WingPackets::isPressed(packet, 6, 3), WingPackets::isPressed(packet, 6, 2),
                                   page, 1, numPages - 1, false);
    if (packet[6] != lastApplied[6] && step != 0)
    {
        changePage(wingType, step);
        return;
    }

    // Byte 6 holds keys 56..59 in bits 7..4; bytes 7..13 hold keys 48..55 down to 0..7.
    for (int i = 0; i < 4; ++i)
        setKeyState(56 + i, WingPackets::isPressed(packet, 6, 7 - i));
    for (int byte = 7; byte <= 13; ++byte)
        for (int i = 0; i < 8; ++i)
            setKeyState((13 - byte) * 8 + i, WingPackets::isPressed(packet, byte, 7 - i));
    std::memcpy(lastApplied.data(), packet, lastApplied.size());
}

void KeyWingModel::setKeyState(int key, bool pressed)
{
    if (key >= 0 && key < numKeys)
        applyKey(keys[(size_t)page][(size_t)key], pressed, wingType, page, key);
}
