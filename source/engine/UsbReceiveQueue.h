#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

// The bytes an interface has sent that no caller has taken yet, and the rules that
// cut framed messages (0x7E, label, length low/high, data, 0xE7) off its front. Each
// interface has its own queue, so the bytes of two interfaces never interleave; the
// queue's own lock lets the engine thread, the driver thread and a panel poll one
// interface together.
class UsbReceiveQueue
{
public:
    void append(const uint8_t* data, size_t size);

    // The data of the message at the front when it has exactly this label and data
    // length: copied into buffer (length bytes), removed, and length returned.
    // Otherwise -1: leading bytes before a start byte are dropped; a message still
    // arriving stays; a complete message of another label or length at the front is
    // dropped up to the next start byte.
    int takeMessage(int label, uint8_t* buffer, int length);

    size_t size() const;
    std::vector<uint8_t> contents() const;

private:
    mutable std::mutex lock;
    std::deque<uint8_t> bytes;
};
