#pragma once

#include "engine/UsbDevice.h"

#include <cstdint>
#include <vector>

// The framed messages of the USB DMX interfaces: 0x7E, label, data length (low byte
// first), data, 0xE7.
namespace UsbMessages
{
constexpr uint8_t parametersLabel = 3;
constexpr uint8_t dmxPort1Label = 6;
constexpr uint8_t serialNumberLabel = 10;
constexpr uint8_t footswitchLabel = 64;
constexpr uint8_t portAssignmentLabel = 135;
constexpr uint8_t showCommandLabel = 138;
constexpr uint8_t midiInputLabel = 139;
constexpr uint8_t dmxPort2Label = 163;
constexpr uint8_t statusLabel = 198;
constexpr uint8_t memoryReadLabel = 207;
constexpr uint8_t portQueryLabel = 212;

constexpr int maxReadChunk = 600;

std::vector<uint8_t> frame(uint8_t label, const uint8_t* data, int length);
std::vector<uint8_t> frame(uint8_t label, const std::vector<uint8_t>& data);

std::vector<uint8_t> parametersRequest();
std::vector<uint8_t> serialNumberRequest();
std::vector<uint8_t> statusRequest();
std::vector<uint8_t> portQuery();
// Port 1 outputs DMX; port 2 DMX, or MIDI input when wanted.
std::vector<uint8_t> portAssignment(bool midiInput);
// Start code 0, then the 512 values of one universe.
std::vector<uint8_t> dmxFrame(int port, const uint8_t* universe512);
std::vector<uint8_t> memoryRead(uint32_t address, uint16_t count);
// A four-letter show-memory command ("STAR", "STOP") with its arguments.
std::vector<uint8_t> showCommand(const char* word, const std::vector<uint8_t>& arguments = {});
std::vector<uint8_t> eraseCommand(const char* word, uint16_t number);
// "WRIT": the offset and one 256-byte page.
std::vector<uint8_t> writeCommand(uint32_t offset, const uint8_t* page256);

// The serial number a reply's value stands for: its hexadecimal digits read as a
// decimal number, up to the first letter (0x12345 is 12345).
int serialFromBcd(uint32_t value);

uint32_t read32(const uint8_t* bytes);
void put32(std::vector<uint8_t>& out, uint32_t value);
void put16(std::vector<uint8_t>& out, uint16_t value);
} // namespace UsbMessages

// Sends length bytes. 0 when all were taken; 4 when the write failed (written 0) or
// took fewer (written = the count taken); 1 for a null handle.
int FtWrite(UsbDevice* handle, const uint8_t* data, int length, int& written);
// True when the whole message was sent.
bool sendMessage(UsbDevice* handle, const std::vector<uint8_t>& message);

// Reads what the interface has sent (in reads of at most 600 bytes) into its receive
// queue, then takes the message at the front when it has this label and data length:
// returns length with the data in buffer, otherwise -1. Callers poll.
int ReceiveData(UsbDevice* handle, int label, uint8_t* buffer, int length);
