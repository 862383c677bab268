#pragma once

#include <cstddef>
#include <cstdint>

// CRC-16/XMODEM: polynomial 0x1021, initial value 0, nothing reflected, no final XOR.
// The standalone box checks its header page and every frame record with it.
uint16_t crc16Xmodem(const uint8_t* data, size_t length);
