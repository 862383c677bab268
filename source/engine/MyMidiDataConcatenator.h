#pragma once

#include "engine/UsbInputSink.h"

#include <cstdint>
#include <vector>

// Turns the MIDI byte stream of a USB interface, received in pieces, into messages:
// running status, real-time bytes between the bytes of another message, and messages
// spread over several pieces (a short message waits for its data bytes as a
// system-exclusive message does). A message cut short by a status byte is dropped. A
// system-exclusive message longer than maxSysexBytes is dropped (with a console line)
// up to its 0xF7.
class MyMidiDataConcatenator
{
public:
    static constexpr size_t maxSysexBytes = 65536;

    MyMidiDataConcatenator();

    void pushMidiData(const uint8_t* data, int size, double timeSeconds, UsbInputSink& sink);
    void reset();

private:
    // Returns the index of the first byte not consumed.
    int collectSysex(const uint8_t* data, int size, int index, double timeSeconds, UsbInputSink& sink);
    // Starts or goes on with the short message in `message`.
    int shortMessage(const uint8_t* data, int size, int index, double timeSeconds, UsbInputSink& sink);

    std::vector<uint8_t> pendingSysex;
    double pendingSysexTime = 0;
    bool skippingSysex = false; // a message over the bound: its bytes go nowhere up to 0xF7
    uint8_t runningStatus = 0;
    // A short message whose data bytes have not all come: its bytes so far (none
    // while no message is open) and the time of its first byte.
    uint8_t message[3] = {0, 0, 0};
    int messageHave = 0;
    double messageTime = 0;
};
