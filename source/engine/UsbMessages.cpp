/*
 * Builds the messages sent to the interface and moves bytes between the device and its receive
 * queue. Each builder goes through frame(), which wraps a payload in a start byte, label, length
 * and end byte; multi-byte numbers go low byte first. Replies take the opposite path:
 * ReceiveData() drains the device into the queue, then takes out the message with the wanted
 * label, so bytes read while waiting for one reply remain available for another.
 */
#include "engine/UsbMessages.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace UsbMessages
{
std::vector<uint8_t> frame(uint8_t label, const uint8_t* data, int length)
{
    std::vector<uint8_t> out;
    // The five extra bytes are the start byte, the label, two length bytes and the end byte.
    out.reserve((size_t)length + 5);
    out.push_back(0x7E);
    out.push_back(label);
    // The length covers the payload alone: 513 is 0x0201 and goes out as 01 02.
    put16(out, (uint16_t)length);
    out.insert(out.end(), data, data + length);
    out.push_back(0xE7);
    return out;
}

std::vector<uint8_t> frame(uint8_t label, const std::vector<uint8_t>& data)
{
    return frame(label, data.data(), (int)data.size());
}

std::vector<uint8_t> parametersRequest()
{
    return frame(parametersLabel, {0, 0});
}

std::vector<uint8_t> serialNumberRequest()
{
    return frame(serialNumberLabel, {0, 0});
}

std::vector<uint8_t> statusRequest()
{
    return frame(statusLabel, {});
}

std::vector<uint8_t> portQuery()
{
    return frame(portQueryLabel, {});
}

std::vector<uint8_t> portAssignment(bool midiInput)
{
    return frame(portAssignmentLabel, {1, (uint8_t)(midiInput ? 2 : 1)});
}

std::vector<uint8_t> dmxFrame(int port, const uint8_t* universe512)
{
    // Byte 0 stays 0 as the DMX start code, so channel 1 sits at index 1 and the payload is 513
    // bytes.
    std::array<uint8_t, 513> data{};
    std::memcpy(data.data() + 1, universe512, 512);
    // Any port number other than 2 selects port 1.
    return frame(port == 2 ? dmxPort2Label : dmxPort1Label, data.data(), (int)data.size());
}

std::vector<uint8_t> memoryRead(uint32_t address, uint16_t count)
{
    std::vector<uint8_t> data;
    put32(data, address);
    put16(data, count);
    return frame(memoryReadLabel, data);
}

std::vector<uint8_t> showCommand(const char* word, const std::vector<uint8_t>& arguments)
{
    // Exactly four characters are read, so the word must have at least that many; its terminator
    // is not sent.
    std::vector<uint8_t> data(word, word + 4);
    data.insert(data.end(), arguments.begin(), arguments.end());
    return frame(showCommandLabel, data);
}

std::vector<uint8_t> eraseCommand(const char* word, uint16_t number)
{
    std::vector<uint8_t> arguments;
    put16(arguments, number);
    return showCommand(word, arguments);
}

std::vector<uint8_t> writeCommand(uint32_t offset, const uint8_t* page256)
{
    std::vector<uint8_t> arguments;
    put32(arguments, offset);
    // The caller must supply a full 256 bytes. With the word and the offset the payload comes to
    // 264.
    arguments.insert(arguments.end(), page256, page256 + 256);
    return showCommand("WRIT", arguments);
}

int serialFromBcd(uint32_t value)
{
    // Each hex digit of the value is one decimal digit: 0x00012345 prints as 12345 and yields
    // 12345. Reading stops at the first letter, so 0x12a4 yields 12.
    const juce::String hex = juce::String::toHexString((juce::int64)value);
    int serial = 0;
    for (auto c : hex)
    {
        if (c < '0' || c > '9')
            break;
        serial = serial * 10 + (int)(c - '0');
    }
    return serial;
}

uint32_t read32(const uint8_t* bytes)
{
    return (uint32_t)bytes[0] | ((uint32_t)bytes[1] << 8) | ((uint32_t)bytes[2] << 16) |
           ((uint32_t)bytes[3] << 24);
}

void put32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back((uint8_t)(value >> (8 * i)));
}

void put16(std::vector<uint8_t>& out, uint16_t value)
{
    out.push_back((uint8_t)(value & 0xFF));
    out.push_back((uint8_t)(value >> 8));
}
} // namespace UsbMessages

// Returns 0 on success, 1 for a null handle and 4 for an error or a short write; after a short
// write, written still tells how many bytes went out.
int FtWrite(UsbDevice* handle, const uint8_t* data, int length, int& written)
{
    written = 0;
    if (handle == nullptr)
        return 1;
    const juce::ScopedLock fl(ftdiCritSect);
    const int n = handle->write(data, length);
    if (n < 0)
        return 4;
    written = n;
    return n == length ? 0 : 4;
}

bool sendMessage(UsbDevice* handle, const std::vector<uint8_t>& message)
{
    int written = 0;
    return FtWrite(handle, message.data(), (int)message.size(), written) == 0 &&
           written == (int)message.size();
}

int ReceiveData(UsbDevice* handle, int label, uint8_t* buffer, int length)
{
    if (handle == nullptr)
        return -1;
    int waiting;
    {
        const juce::ScopedLock fl(ftdiCritSect);
        waiting = handle->bytesWaiting();
    }
    uint8_t chunk[UsbMessages::maxReadChunk];
    // A count of 0 or -1 skips the loop, yet the queue is still searched, since the message may
    // have arrived during an earlier call.
    while (waiting > 0)
    {
        const int wanted = std::min(waiting, UsbMessages::maxReadChunk);
        // Taken anew each round and held until the count is refreshed, so reading, queueing and
        // counting stay together.
        const juce::ScopedLock fl(ftdiCritSect);
        if (handle->read(chunk, wanted) != wanted)
            return -1; // what earlier rounds appended stays queued
        handle->receiveQueue().append(chunk, (size_t)wanted);
        waiting = handle->bytesWaiting();
    }
    return handle->receiveQueue().takeMessage(label, buffer, length);
}
