/*
 * Buffers raw interface bytes and cuts framed messages off the front, one attempt per takeMessage
 * call. Chunks may split a message anywhere, since append only adds at the back. One lock guards
 * each operation on the deque.
 */
#include "engine/UsbReceiveQueue.h"

#include <algorithm>

namespace
{
constexpr uint8_t startByte = 0x7E;
constexpr uint8_t endByte = 0xE7;
} // namespace

void UsbReceiveQueue::append(const uint8_t* data, size_t size)
{
    const std::lock_guard<std::mutex> guard(lock);
    bytes.insert(bytes.end(), data, data + size);
}

int UsbReceiveQueue::takeMessage(int label, uint8_t* buffer, int length)
{
    // Checked before the cast to size_t, which would turn -1 into a huge size.
    if (length < 0)
        return -1;
    const std::lock_guard<std::mutex> guard(lock);

    const auto start = std::find(bytes.begin(), bytes.end(), startByte);
    bytes.erase(bytes.begin(), start);

    const size_t wanted = (size_t)length;
    // The framing takes five bytes: for length 4 the message is 9 long, with data at 4 to 7 and
    // the end byte at 8. This check also keeps the indexing below in range.
    if (bytes.size() < wanted + 5)
        return -1; // still arriving

    if (bytes[1] == label && bytes[2] + 256 * bytes[3] == length && bytes[wanted + 4] == endByte)
    {
        std::copy(bytes.begin() + 4, bytes.begin() + 4 + (std::ptrdiff_t)wanted, buffer);
        bytes.erase(bytes.begin(), bytes.begin() + 5 + (std::ptrdiff_t)wanted);
        return length;
    }

    // Not what this caller waits for: drop it up to the next start byte.
    bytes.erase(bytes.begin(), std::find(bytes.begin() + 1, bytes.end(), startByte));
    // The search began one past the front, so the old start byte is gone and polling moves on.
    return -1;
}

size_t UsbReceiveQueue::size() const
{
    const std::lock_guard<std::mutex> guard(lock);
    return bytes.size();
}

std::vector<uint8_t> UsbReceiveQueue::contents() const
{
    const std::lock_guard<std::mutex> guard(lock);
    return {bytes.begin(), bytes.end()};
}
