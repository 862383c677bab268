/*
 * Drives a USB DMX interface from its own thread and from its callers' threads. handFrame() leaves
 * the newest frame in a locked buffer, and run() sends the universes chosen by the mask.
 * readMidiData() and processFswData() drain received input without pausing. The show memory calls
 * need a second-generation interface and return false otherwise; reads and queries send a request
 * and then poll for the labelled reply, blocking the caller, while erase, start and stop only
 * send.
 */
#include "engine/DmxUsbLinkComms.h"

#include "base/KeyPressText.h"
#include "base/PromptService.h"
#include "base/TermMsg.h"
#include "engine/UsbLinkConnectTask.h"
#include "engine/UsbMessages.h"

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace
{
void waitMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Bounds one poll, so a steady MIDI stream cannot hold the calling thread in the read loop.
constexpr int maxMidiBytesPerPoll = 600;
constexpr int pageSize = 256;
// With both bits set, 0xC000, the key is CTRL + F1; 0x8000 alone gives CTRL + F2.
constexpr uint16_t footswitchEvent = 0x8000;
constexpr uint16_t firstFootswitch = 0x4000;
} // namespace

DmxUsbLinkComms::DmxUsbLinkComms(int mask, unsigned int serial, bool midiInput)
    : juce::Thread("TorvexDmxComms"), universeMask(mask)
{
    TermMsg(TRANS("Starting Torvex DMX USB interface comms"), false);

    UsbLinkConnectTask task(midiInput, (int)serial, handle);
    task.runConnect();
    if (task.wasNotFound())
        PromptService::showMessage(TRANS("Torvex hardware not found"),
                                   TRANS("Failed to connect to DMX hardware."), PromptRequest::Icon::info);

    serialNumber = task.getFoundSerial();
    // A found serial number of 0 counts as not connected.
    connected = serialNumber != 0;
    footswitch = task.hasFootswitch();
    secondGeneration = task.isSecondGeneration();

    // Started last, because run() reads handle and secondGeneration without taking the lock.
    startThread();
}

DmxUsbLinkComms::~DmxUsbLinkComms()
{
    // The thread sends on the handle, so it is stopped before the handle is closed.
    stopThread(1000);
    KillDriver(handle);
}

// Always copies numChannels bytes, so frame must point to at least that many. A frame that run()
// has not yet picked up is overwritten.
void DmxUsbLinkComms::handFrame(const uint8_t* frame)
{
    const juce::ScopedLock sl(lock);
    std::memcpy(frameBuffer.data(), frame, numChannels);
    newFrame = true;
}

void DmxUsbLinkComms::run()
{
    std::array<uint8_t, numChannels> frame{};
    while (!threadShouldExit())
    {
        bool send = false;
        {
            // The frame is copied out so that the USB transfer runs without the lock and
            // handFrame() need not wait for it.
            const juce::ScopedLock sl(lock);
            if (newFrame)
            {
                frame = frameBuffer;
                newFrame = false;
                send = true;
            }
        }
        if (send && handle != nullptr)
        {
            int port = 1;
            // Set bits are taken from the lowest up. Mask 10 (bits 1 and 3) sends the bytes from
            // 512 to port 1 and those from 1536 to port 2; a first-generation interface gets only
            // the former.
            for (int j = 0; j < 8 && port <= 2; ++j)
            {
                if ((universeMask & (1 << j)) == 0)
                    continue;
                if (port == 1 || secondGeneration)
                    this->send(UsbMessages::dmxFrame(port, frame.data() + j * 512));
                ++port;
            }
        }
        waitMs(1);
    }
}

bool DmxUsbLinkComms::send(const std::vector<uint8_t>& message)
{
    return sendMessage(handle.get(), message);
}

// Only a reply of exactly the given length counts. With 100 attempts and 10 ms pauses, a missing
// reply costs at least a second.
bool DmxUsbLinkComms::awaitReply(int label, uint8_t* buffer, int length, int attempts, int pauseMs)
{
    for (int attempt = 0; attempt < attempts; ++attempt)
    {
        if (ReceiveData(handle.get(), label, buffer, length) == length)
            return true;
        waitMs(pauseMs);
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Input

void DmxUsbLinkComms::readMidiData(uint64_t timeMicroseconds, UsbInputSink* sink)
{
    if (!secondGeneration)
        return;
    std::vector<uint8_t> bytes;
    uint8_t byte = 0;
    while ((int)bytes.size() < maxMidiBytesPerPoll &&
           ReceiveData(handle.get(), UsbMessages::midiInputLabel, &byte, 1) == 1)
        bytes.push_back(byte);
    // Without a sink the bytes have still been taken from the device and are dropped, so they do
    // not turn up late.
    if (bytes.empty() || sink == nullptr)
        return;
    // The parser gets seconds: 2500000 microseconds become 2.5.
    midiParser.pushMidiData(bytes.data(), (int)bytes.size(), (double)timeMicroseconds * 0.000001, *sink);
}

void DmxUsbLinkComms::processFswData(UsbInputSink* sink)
{
    if (!footswitch)
        return;
    uint8_t data[2];
    while (ReceiveData(handle.get(), UsbMessages::footswitchLabel, data, 2) == 2)
    {
        // The low byte comes first: 0x00, 0xC0 reads as 0xC000.
        const uint16_t value = (uint16_t)(data[0] | (data[1] << 8));
        // Skipped values are still consumed, so the loop goes on to empty the queue.
        if ((value & footswitchEvent) == 0 || sink == nullptr)
            continue;
        const char* key = (value & firstFootswitch) != 0 ? "CTRL + F1" : "CTRL + F2";
        sink->usbKeyEvent(TalvoEventKbd(keyPressFromDescription(key), true));
    }
}

// ---------------------------------------------------------------------------------------------
// Show memory

bool DmxUsbLinkComms::readParameters(std::array<uint8_t, 5>& reply)
{
    if (!secondGeneration)
        return false;
    if (handle != nullptr && !send(UsbMessages::parametersRequest()))
        return false;
    // Received into a local array, so the caller's reply stays unchanged on failure.
    std::array<uint8_t, 5> got{};
    if (!awaitReply(UsbMessages::parametersLabel, got.data(), 5, 100, 10))
        return false;
    reply = got;
    return true;
}

bool DmxUsbLinkComms::readMemory(uint32_t address, uint16_t count, uint8_t* dest)
{
    if (!secondGeneration)
        return false;
    if (handle != nullptr && !send(UsbMessages::memoryRead(address, count)))
        return false;
    // Four bytes precede the data in the reply: a read of 142 bytes waits for 146. dest must have
    // room for count bytes.
    std::vector<uint8_t> reply((size_t)count + 4);
    if (!awaitReply(UsbMessages::memoryReadLabel, reply.data(), (int)reply.size(), 100, 10))
        return false;
    std::memcpy(dest, reply.data() + 4, count);
    return true;
}

bool DmxUsbLinkComms::getCurrentShowHeader(Link2ShowHeader& header)
{
    constexpr uint16_t storedBytes = 142; // the reserved bytes and the CRC are not read
    std::array<uint8_t, storedBytes> stored{};
    if (!readMemory(0, storedBytes, stored.data()))
        return false;
    // Cleared only after a successful read; the part that is not read ends up as zeros.
    header.bytes.fill(0);
    std::memcpy(header.bytes.data(), stored.data(), storedBytes);
    return true;
}

bool DmxUsbLinkComms::showQuery(uint32_t& memorySize, bool& busy)
{
    if (!secondGeneration)
        return false;
    if (handle != nullptr && !send(UsbMessages::statusRequest()))
        return false;
    uint8_t reply[5];
    for (int attempt = 0; attempt < 1000; ++attempt)
    {
        waitMs(1);
        if (ReceiveData(handle.get(), UsbMessages::statusLabel, reply, 5) == 5)
        {
            memorySize = UsbMessages::read32(reply);
            busy = reply[4] == 1;
            return true;
        }
    }
    return false;
}

// Writes one page and moves offset on, with -1 after the last. A 600-byte image goes through 0,
// 256, 512 and -1, its last page holding 88 bytes padded with 0xFF. On failure offset keeps its
// value.
bool DmxUsbLinkComms::writeShowData(int& offset, const juce::MemoryBlock& image)
{
    if (!secondGeneration || offset < 0 || (size_t)offset > image.getSize())
        return false;
    const size_t remaining = image.getSize() - (size_t)offset;
    std::array<uint8_t, pageSize> page;
    page.fill(0xFF);
    std::memcpy(page.data(), static_cast<const uint8_t*>(image.getData()) + offset,
                std::min(remaining, (size_t)pageSize));
    if (!send(UsbMessages::writeCommand((uint32_t)offset, page.data())))
        return false;

    waitMs(5);
    if (!waitWhileBusy())
        return false;
    offset = remaining <= (size_t)pageSize ? -1 : offset + pageSize;
    return true;
}

// True means that the command was sent, not that the erase has finished.
bool DmxUsbLinkComms::eraseSector(uint16_t sector)
{
    return secondGeneration && send(UsbMessages::eraseCommand("ERSE", sector));
}

bool DmxUsbLinkComms::eraseBlock(uint16_t block)
{
    return secondGeneration && send(UsbMessages::eraseCommand("ERAS", block));
}

bool DmxUsbLinkComms::startShow()
{
    return secondGeneration && send(UsbMessages::showCommand("STAR"));
}

bool DmxUsbLinkComms::stopShow()
{
    return secondGeneration && send(UsbMessages::showCommand("STOP"));
}
