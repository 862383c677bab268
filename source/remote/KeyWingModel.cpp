/*
 * Turns the state packets of a key wing into key events. A packet that turns the page does nothing
 * else; otherwise its sixty key bits go through setKeyState, which compares them with the states
 * of the current page.
 */
#include "remote/KeyWingModel.h"

#include "remote/WingPackets.h"

namespace
{
constexpr int keyWingType = 9;
} // namespace

KeyWingModel::KeyWingModel(const WingEndpoint& endpoint, WingEventSink& sink, WingDisplayRequests& display)
    : PagedWingModel(endpoint, sink, display)
{
}

void KeyWingModel::applyStatePacket(const uint8_t* packet)
{
    if (turnPage(packet, 3, 2, keyWingType))
        return;

    // Byte 6 holds keys 56..59 in bits 7..4; bytes 7..13 hold keys 48..55 down to 0..7.
    for (int i = 0; i < 4; ++i)
        setKeyState(56 + i, WingPackets::isPressed(packet, 6, 7 - i));
    // Byte 7, bit 7 is key 48, and byte 13, bit 0 is key 7.
    for (int byte = 7; byte <= 13; ++byte)
        for (int i = 0; i < 8; ++i)
            setKeyState((13 - byte) * 8 + i, WingPackets::isPressed(packet, byte, 7 - i));
    keepApplied(packet);
}

void KeyWingModel::setKeyState(int key, bool pressed)
{
    if (key >= 0 && key < numKeys)
        applyKey(keys[(size_t)page][(size_t)key], pressed, keyWingType, page, key);
}
