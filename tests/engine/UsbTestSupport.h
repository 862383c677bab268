/*
 * Gives tests an in-memory USB device and a sink that stores what it is handed. Bytes queued with
 * arrive leave through read in the same order, while write collects its bytes separately. The
 * sink's callbacks copy their data under one lock, so they may run on another thread than the
 * test.
 */
#pragma once

#include "engine/UsbDevice.h"
#include "engine/UsbInputSink.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <vector>

// An interface in memory: what it "sent" waits in incoming, what was written to it is
// kept; a write can be cut short or fail.
struct FakeUsbDevice : UsbDevice
{
    bool isSerial() const override { return true; }
    int write(const uint8_t* data, int length) override
    {
        // Fails before anything is stored, so written holds only accepted bytes.
        if (writeFails)
            return -1;
        // A negative limit means none. With a limit of 3, a write of 5 bytes keeps the first 3 and
        // returns 3.
        const int n = writeLimit < 0 ? length : std::min(length, writeLimit);
        written.insert(written.end(), data, data + n);
        return n;
    }
    int bytesWaiting() override { return (int)incoming.size(); }
    int read(uint8_t* data, int length) override
    {
        // Logs the length asked for, not the one delivered: asking for 64 with 3 waiting logs 64
        // and returns 3.
        readSizes.push_back(length);
        const int n = std::min(length, (int)incoming.size());
        std::copy(incoming.begin(), incoming.begin() + n, data);
        incoming.erase(incoming.begin(), incoming.begin() + n);
        return n;
    }
    void arrive(const std::vector<uint8_t>& bytes)
    {
        incoming.insert(incoming.end(), bytes.begin(), bytes.end());
    }

    std::deque<uint8_t> incoming;
    std::vector<uint8_t> written;
    std::vector<int> readSizes;
    int writeLimit = -1;
    bool writeFails = false;
};

// Records what the USB input hands on, from whichever thread.
struct RecordingInputSink : UsbInputSink
{
    void usbMidiMessage(const juce::MidiMessage& message) override
    {
        const std::lock_guard<std::mutex> guard(lock);
        midi.emplace_back(message.getRawData(), message.getRawData() + message.getRawDataSize());
        // Pushed under the same lock as the bytes, so times[i] belongs to midi[i].
        times.push_back(message.getTimeStamp());
    }
    void usbPartialSysex(const uint8_t* data, int size, double) override
    {
        const std::lock_guard<std::mutex> guard(lock);
        partials.emplace_back(data, data + size);
    }
    void usbKeyEvent(const TalvoEventKbd& event) override
    {
        const std::lock_guard<std::mutex> guard(lock);
        keys.push_back(event);
    }
    // For counting while another thread may still deliver; reading the vectors directly takes no
    // lock.
    size_t midiCount()
    {
        const std::lock_guard<std::mutex> guard(lock);
        return midi.size();
    }

    std::mutex lock;
    std::vector<std::vector<uint8_t>> midi;
    std::vector<double> times;
    std::vector<std::vector<uint8_t>> partials;
    std::vector<TalvoEventKbd> keys;
};
