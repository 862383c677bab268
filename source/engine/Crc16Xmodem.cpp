/*
 * Computes the checksum bit by bit without a table, highest bit first; empty input gives 0.
 */
#include "engine/Crc16Xmodem.h"

uint16_t crc16Xmodem(const uint8_t* data, size_t length)
{
    uint16_t crc = 0;
    for (size_t i = 0; i < length; ++i)
    {
        // The byte enters at the top. A single byte 0x01 gives 0x0100, seven shifts make it
        // 0x8000, and the eighth drops that bit and leaves 0x1021.
        crc = static_cast<uint16_t>(crc ^ (static_cast<uint16_t>(data[i]) << 8));
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) != 0 ? static_cast<uint16_t>((crc << 1) ^ 0x1021)
                                      : static_cast<uint16_t>(crc << 1);
    }
    return crc;
}
