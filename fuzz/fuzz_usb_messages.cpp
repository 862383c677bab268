// Bytes from a USB DMX interface reaching the receive queue, and the MIDI bytes taken
// from it reaching the MIDI parser. The input is split into arrivals at "\n#"; the
// byte after each separator picks the message the next poll waits for.
#include "FuzzSupport.h"

#include "engine/MyMidiDataConcatenator.h"
#include "engine/UsbDevice.h"
#include "engine/UsbMessages.h"

#include <deque>
#include <vector>

namespace
{
struct ArrivingDevice : UsbDevice
{
    bool isSerial() const override { return true; }
    int write(const uint8_t*, int length) override { return length; }
    int bytesWaiting() override { return (int)incoming.size(); }
    int read(uint8_t* data, int length) override
    {
        const int n = std::min(length, (int)incoming.size());
        std::copy(incoming.begin(), incoming.begin() + n, data);
        incoming.erase(incoming.begin(), incoming.begin() + n);
        return n;
    }
    std::deque<uint8_t> incoming;
};

struct CheckingSink : UsbInputSink
{
    void usbMidiMessage(const juce::MidiMessage& message) override
    {
        const int size = message.getRawDataSize();
        const uint8_t first = message.getRawData()[0];
        if (size < 1 || first < 0x80 || (first != 0xF0 && size > 3) ||
            (size_t)size > MyMidiDataConcatenator::maxSysexBytes)
            FuzzSupport::fail("MIDI message out of shape", juce::String(size));
    }
    void usbPartialSysex(const uint8_t* data, int size, double) override
    {
        if (size < 1 || data[0] != 0xF0 || (size_t)size > MyMidiDataConcatenator::maxSysexBytes)
            FuzzSupport::fail("partial system exclusive out of shape", juce::String(size));
    }
    void usbKeyEvent(const TalvoEventKbd&) override {}
};

// The wanted messages a poll may ask for, as the program's callers do.
constexpr std::pair<int, int> wanted[] = {{139, 1}, {64, 2},  {3, 5},     {10, 4},
                                          {212, 2}, {198, 5}, {207, 146}, {207, 260}};
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::quietLoopbackOnly();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ArrivingDevice device;
    MyMidiDataConcatenator parser;
    CheckingSink sink;
    std::vector<uint8_t> buffer(300);
    size_t start = 0;
    int selector = 0;
    double time = 0;
    while (start < size)
    {
        size_t end = start;
        while (end + 1 < size && !(data[end] == '\n' && data[end + 1] == '#'))
            ++end;
        if (end + 1 >= size)
            end = size;
        device.incoming.insert(device.incoming.end(), data + start, data + end);

        const auto [label, length] = wanted[(size_t)selector % std::size(wanted)];
        std::vector<uint8_t> midi;
        for (int poll = 0; poll < 64; ++poll)
        {
            const size_t before = device.incoming.size() + device.receiveQueue().size();
            const int got = ReceiveData(&device, label, buffer.data(), length);
            const size_t after = device.receiveQueue().size();
            if (got != -1 && got != length)
                FuzzSupport::fail("ReceiveData length", juce::String(got));
            if (after > before)
                FuzzSupport::fail("receive queue grew", juce::String((int)after));
            if (got == length && label == 139)
                midi.push_back(buffer[0]);
            if (got == -1 && after == before)
                break; // waiting for more bytes
        }
        if (!midi.empty())
            parser.pushMidiData(midi.data(), (int)midi.size(), time, sink);
        // The bytes themselves as a MIDI stream as well.
        parser.pushMidiData(data + start, (int)(end - start), time, sink);
        time += 0.01;

        selector = end + 2 < size ? data[end + 2] : 0;
        start = end + 2;
    }
    return 0;
}
