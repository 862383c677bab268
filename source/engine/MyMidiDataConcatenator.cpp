#include "engine/MyMidiDataConcatenator.h"

#include "base/TermMsg.h"

namespace
{
bool isRealTime(uint8_t byte)
{
    return byte >= 0xF8 && byte <= 0xFE;
}

// Inside system exclusive 0xF9 is not let through.
bool isRealTimeInSysex(uint8_t byte)
{
    return byte == 0xF8 || byte >= 0xFA;
}

int messageLength(uint8_t status)
{
    if (status < 0xC0 || (status >= 0xE0 && status < 0xF0) || status == 0xF2)
        return 3;
    if (status < 0xE0 || status == 0xF1 || status == 0xF3)
        return 2;
    return 1;
}

void deliver(UsbInputSink& sink, const uint8_t* bytes, int size, double timeSeconds)
{
    sink.usbMidiMessage(juce::MidiMessage(bytes, size, timeSeconds));
}
} // namespace

MyMidiDataConcatenator::MyMidiDataConcatenator()
{
    pendingSysex.reserve(4096);
}

void MyMidiDataConcatenator::reset()
{
    pendingSysex.clear();
    skippingSysex = false;
    runningStatus = 0;
    messageHave = 0;
}

void MyMidiDataConcatenator::pushMidiData(const uint8_t* data, int size, double timeSeconds,
                                          UsbInputSink& sink)
{
    int index = 0;
    bool statusEndedSysex = false;
    while (index < size)
    {
        const uint8_t byte = data[index];
        const bool inSysex = !pendingSysex.empty() || skippingSysex;
        // A status byte that ended a collection is read as a message of its own;
        // the system-exclusive bytes before it stay pending. A short message that
        // waits for its data bytes takes them first, also across calls.
        if (messageHave == 0 && (byte == 0xF0 || (inSysex && !statusEndedSysex)))
        {
            index = collectSysex(data, size, index, timeSeconds, sink);
            statusEndedSysex = index < size;
            continue;
        }
        statusEndedSysex = false;
        const int next = shortMessage(data, size, index, timeSeconds, sink);
        if (next < 0)
            return; // a data byte without a running status
        index = next;
    }
}

int MyMidiDataConcatenator::collectSysex(const uint8_t* data, int size, int index, double timeSeconds,
                                         UsbInputSink& sink)
{
    bool ended = false;
    while (index < size && !ended)
    {
        const uint8_t byte = data[index];
        if (byte == 0xF0)
        {
            pendingSysex.assign(1, byte);
            pendingSysexTime = timeSeconds;
            skippingSysex = false;
        }
        else if (byte < 0x80 || byte == 0xF7)
        {
            if (!skippingSysex)
                pendingSysex.push_back(byte);
            if (byte == 0xF7)
            {
                ended = true;
                skippingSysex = false;
            }
        }
        else if (isRealTimeInSysex(byte))
        {
            deliver(sink, &byte, 1, timeSeconds);
        }
        else
        {
            break; // another status byte ends the collection, unconsumed
        }
        ++index;

        if (pendingSysex.size() > maxSysexBytes)
        {
            pendingSysex.clear();
            skippingSysex = !ended;
            TermMsg(TRANS("MIDI system exclusive message from the USB interface over 65536 bytes dropped"),
                    false);
        }
    }

    runningStatus = 0;
    if (!pendingSysex.empty())
    {
        if (pendingSysex.back() == 0xF7)
        {
            deliver(sink, pendingSysex.data(), (int)pendingSysex.size(), pendingSysexTime);
            pendingSysex.clear();
        }
        else
        {
            sink.usbPartialSysex(pendingSysex.data(), (int)pendingSysex.size(), pendingSysexTime);
        }
    }
    return index;
}

int MyMidiDataConcatenator::shortMessage(const uint8_t* data, int size, int index, double timeSeconds,
                                         UsbInputSink& sink)
{
    if (messageHave == 0)
    {
        const uint8_t first = data[index];
        if (isRealTime(first))
        {
            deliver(sink, &first, 1, timeSeconds);
            return index + 1;
        }
        if (first < 0x80)
        {
            // A one-byte status cannot run on: the data byte would never be consumed.
            if (runningStatus < 0x80 || messageLength(runningStatus) == 1)
                return -1;
            message[messageHave++] = runningStatus;
        }
        else
        {
            message[messageHave++] = first;
            ++index;
        }
        messageTime = timeSeconds;
    }

    const int length = messageLength(message[0]);
    while (messageHave < length && index < size)
    {
        const uint8_t byte = data[index];
        if (isRealTime(byte))
        {
            deliver(sink, &byte, 1, timeSeconds);
            ++index;
            continue;
        }
        if (byte >= 0x80)
        {
            // A new status cuts this message short: without its data it is no message.
            messageHave = 0;
            return index;
        }
        message[messageHave++] = byte;
        ++index;
    }
    if (messageHave < length)
        return index; // the rest comes with a later call
    deliver(sink, message, length, messageTime);
    runningStatus = message[0];
    messageHave = 0;
    return index;
}
