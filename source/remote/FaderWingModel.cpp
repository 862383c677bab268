/*
 * Turns the state packets of a fader wing into events, keeping the level and flash state of each
 * page between packets. A packet goes through turnPage first; if no page turns, its moved faders,
 * then its flash keys and other keys, are handed to the setters. The fader and flash setters post
 * an event when the stored state changes, while keys go through applyKey. keepApplied must come
 * last, because the fader loop compares the packet with the one applied before it.
 */
#include "remote/FaderWingModel.h"

#include "remote/WingPackets.h"

#include <cstdlib>

namespace
{
constexpr int faderWingType = 8;
constexpr int none = -1;
constexpr int flashBase = 100; // flashBase + n is flash key n

// Bytes 7 to 11, bit 7 first.
constexpr int faderKeyMap[5][8] = {
    {flashBase + 2, flashBase + 3, flashBase + 4, flashBase + 5, flashBase + 6, flashBase + 7, flashBase + 8,
     flashBase + 9},
    {29, 22, 23, 24, 25, 26, flashBase + 0, flashBase + 1},
    {16, 17, 18, 19, 20, 21, 27, 28},
    {8, 9, 10, 11, 12, 13, 14, 15},
    {0, 1, 2, 3, 4, 5, 6, 7},
};
constexpr int byte6Keys[8] = {none, none, 40, 41, none, none, none, none}; // bits 7, 6 are the page keys

// Where a flash key's bit is: the byte and the bit.
void findFlash(int flash, int& byte, int& bit)
{
    // Flash 0, for example, is in the second row at i = 6, so it is read from byte 8, bit 1. A
    // flash missing from the map leaves byte and bit untouched.
    for (int b = 0; b < 5; ++b)
        for (int i = 0; i < 8; ++i)
            if (faderKeyMap[b][i] == flashBase + flash)
            {
                byte = 7 + b;
                bit = 7 - i;
                return;
            }
}

int shownLevel(int level)
{
    // Cuts the fraction: 255 shows as 99, 128 as 49.
    return level * 99 / 255;
}
} // namespace

FaderWingModel::FaderWingModel(const WingEndpoint& endpoint, WingEventSink& sink,
                               WingDisplayRequests& display)
    : PagedWingModel(endpoint, sink, display)
{
}

void FaderWingModel::applyStatePacket(const uint8_t* packet)
{
    if (turnPage(packet, 7, 6, faderWingType))
    {
        // A page change is all this packet does; its faders count from the next one on.
        pickedUp.fill(false);
        return;
    }

    // A fader at rest is not handed on, so it neither takes over a stored level nor rewrites the
    // display.
    for (int fader = 0; fader < numFaders; ++fader)
        if (packet[15 + fader] != lastApplied[(size_t)(15 + fader)])
            setFaderVal(fader, packet[15 + fader]);
    for (int flash = 0; flash < numFaders; ++flash)
    {
        int byte = 0, bit = 0;
        findFlash(flash, byte, bit);
        setFlashState(flash, WingPackets::isPressed(packet, byte, bit));
    }
    // Byte 7 is left out because its eight bits are all flash keys.
    for (int byte : {8, 9, 10, 11, 6})
        for (int i = 0; i < 8; ++i)
        {
            const int key = byte == 6 ? byte6Keys[i] : faderKeyMap[byte - 7][i];
            if (key >= 0 && key < flashBase)
                setKeyState(key, WingPackets::isPressed(packet, byte, 7 - i));
        }
    keepApplied(packet);
}

void FaderWingModel::setFaderVal(int fader, uint8_t level)
{
    if (fader < 0 || fader >= numFaders)
        return;
    auto& stored = levels[(size_t)page][(size_t)fader];
    if (stored == level)
        return;
    // With 200 stored, a fader arriving at 150 is 50 away, so it changes nothing and the display
    // shows 77; from 190 on it takes over. Once picked up, it may jump any distance until the page
    // changes.
    if (!pickedUp[(size_t)fader] && std::abs((int)stored - (int)level) > pickUpReach)
    {
        // Show where the fader has to go before it takes over.
        requestNumberDisplay(shownLevel(stored));
        return;
    }
    pickedUp[(size_t)fader] = true;
    stored = level;
    WingEvent event;
    event.wingType = faderWingType;
    event.kind = 2;
    event.sliders.push_back({page, fader, level});
    post(event);
    requestNumberDisplay(shownLevel(level));
}

void FaderWingModel::setFlashState(int flash, bool pressed)
{
    if (flash < 0 || flash >= numFaders)
        return;
    auto& state = flashes[(size_t)page][(size_t)flash];
    if (state == pressed)
        return;
    state = pressed;
    WingEvent event;
    event.wingType = faderWingType;
    if (pressed)
    {
        event.kind = 3;
        event.flashes.push_back({page, flash, true});
    }
    else
    {
        // Released, the flash hands its fader's level back.
        event.kind = 2;
        event.sliders.push_back({page, flash, levels[(size_t)page][(size_t)flash]});
    }
    post(event);
}

void FaderWingModel::setKeyState(int key, bool pressed)
{
    // Unlike levels and flashes, key states are shared by all pages.
    if (key >= 0 && key < numKeys)
        applyKey(keys[(size_t)key], pressed, faderWingType, page, key, page);
}
