#pragma once

#include "engine/Mk2ShowMemory.h"
#include "engine/MyMidiDataConcatenator.h"
#include "engine/UsbDevice.h"
#include "engine/UsbInputSink.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>

// One USB DMX interface: connects in its constructor (through the connect task's
// runner, behind a progress window in the program), then its thread
// "TorvexDmxComms" sends the newest handed-over frame every millisecond: the first
// universe of the mask to port 1, the second to port 2 on a second-generation
// interface. The engine thread polls its MIDI and footswitch input once per frame.
// Nothing reconnects it: a new connection needs a new driver.
class DmxUsbLinkComms : public juce::Thread, public Mk2ShowMemory
{
public:
    static constexpr int numChannels = 4096;

    // serial 0 takes any interface. Shows "Torvex hardware not found" when none was
    // connected; the thread runs either way.
    DmxUsbLinkComms(int universeMask, unsigned int serial, bool midiInput);
    ~DmxUsbLinkComms() override;

    // The engine's merged frame (4096 values), copied under the driver's lock. Only
    // for a connected driver.
    void handFrame(const uint8_t* frame);

    // Engine thread, once per frame: MIDI input (second generation only) to the sink,
    // then footswitch presses as key events.
    void readMidiData(uint64_t timeMicroseconds, UsbInputSink* sink);
    void processFswData(UsbInputSink* sink);

    int getUniverseMask() const { return universeMask; }
    bool hasFootswitch() const { return footswitch; }

    // Mk2ShowMemory
    bool isConnected() const override { return connected; }
    bool isSecondGeneration() const override { return secondGeneration; }
    int getSerialNumber() const override { return serialNumber; }
    bool readParameters(std::array<uint8_t, 5>& reply) override;
    bool getCurrentShowHeader(Link2ShowHeader& header) override;
    bool showQuery(uint32_t& memorySize, bool& busy) override;
    bool writeShowData(int& offset, const juce::MemoryBlock& image) override;
    bool readMemory(uint32_t address, uint16_t count, uint8_t* dest) override;
    bool eraseSector(uint16_t sector) override;
    bool eraseBlock(uint16_t block) override;
    bool startShow() override;
    bool stopShow() override;

private:
    void run() override;
    bool send(const std::vector<uint8_t>& message);
    // Polls for a reply: up to attempts calls, pauseMs apart.
    bool awaitReply(int label, uint8_t* buffer, int length, int attempts, int pauseMs);

    juce::CriticalSection lock;
    bool newFrame = false;                          // guarded by lock
    std::array<uint8_t, numChannels> frameBuffer{}; // guarded by lock

    MyMidiDataConcatenator midiParser; // engine thread
    const int universeMask;
    int serialNumber = 0;
    bool connected = false;
    bool footswitch = false;
    bool secondGeneration = false;
    // Opened by the constructor, closed by the destructor; the calls on it take
    // ftdiCritSect.
    UsbHandle handle;
};
