#pragma once

#include "engine/UsbDeviceDiscovery.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A LINK or LINK Mk2 on the other end of a pseudo-terminal, for tests of the serial
// path: the code under test opens path() as it would open /dev/ttyUSB0. A thread
// answers the requests, records what is sent and keeps an emulated show memory.
//
//   UsbLinkEmulator box;                       // a Mk2 with serial number 12345
//   UsbEmulatorDiscovery found({box.path()});  // the connect task finds it
//   DmxUsbLinkComms driver(0x03, 0, false);
//   box.waitFor([&] { return box.frameCount(1) > 0; });
class UsbLinkEmulator
{
public:
    struct Settings
    {
        bool mk2 = true;                                  // answers the port-assignment query
        std::array<uint8_t, 5> parameters{0, 0, 0, 0, 0}; // the parameters reply
        uint32_t serialBcd = 0x12345;                     // the serial-number reply's value
        uint32_t capacity = 1u << 20;                     // show-memory bytes, all 0xFF at start
        int busyQueries = 0; // status replies that say busy after each ERSE, ERAS or WRIT
    };

    UsbLinkEmulator();
    explicit UsbLinkEmulator(Settings settings);
    ~UsbLinkEmulator();

    UsbLinkEmulator(const UsbLinkEmulator&) = delete;
    UsbLinkEmulator& operator=(const UsbLinkEmulator&) = delete;

    // The tty the code under test opens.
    std::string path() const { return slavePath; }

    // Fault injection.
    void setSilent(bool silent);      // answers nothing (records still)
    void setAlwaysBusy(bool busy);    // every status reply says busy
    void setSplitReplies(bool split); // each reply goes out in two writes, 30 ms apart
    void setSerialBcd(uint32_t value);

    // Input the interface sends on its own.
    void injectMidi(const std::vector<uint8_t>& bytes); // one 139 message per byte
    void injectFootswitch(uint16_t value);              // a 64 message
    void injectRaw(const std::vector<uint8_t>& bytes);

    // What was received.
    int requestCount(int label) const;
    int frameCount(int port) const;                            // DMX frames to port 1 (label 6) or 2 (163)
    std::vector<uint8_t> latestFrame(int port) const;          // the 513 data bytes of the newest
    std::vector<std::vector<uint8_t>> portAssignments() const; // 135 data, in order
    std::vector<std::string> commands() const;                 // 138 command words, in order

    // The show memory.
    std::vector<uint8_t> memory(uint32_t address, uint32_t count) const;
    void setMemory(uint32_t address, const std::vector<uint8_t>& bytes);

    // Called on the emulator's thread for each complete message, before it is answered.
    void setOnMessage(std::function<void(int label, const std::vector<uint8_t>& data)> hook);

    // Polls the condition every 2 ms until it holds or the time is up: far off, as a
    // loaded machine may keep the threads waiting for seconds.
    static bool waitFor(const std::function<bool()>& condition, int timeoutMs = 20000);

private:
    void serve();
    void handle(int label, const std::vector<uint8_t>& data);
    void reply(int label, const std::vector<uint8_t>& data);
    void writeAll(const std::vector<uint8_t>& bytes);

    Settings settings;
    int master = -1;
    int slave = -1; // kept open so the line settings hold between openings
    std::string slavePath;
    std::thread thread;
    std::atomic<bool> stopping{false};
    std::atomic<bool> silent{false};
    std::atomic<bool> alwaysBusy{false};
    std::atomic<bool> splitReplies{false};

    mutable std::mutex lock; // the records and the memory
    std::mutex writeLock;
    std::map<int, int> requests;
    std::map<int, int> frames;
    std::map<int, std::vector<uint8_t>> latest;
    std::vector<std::vector<uint8_t>> assignments;
    std::vector<std::string> words;
    std::vector<uint8_t> flash;
    int busyLeft = 0;
    std::function<void(int, const std::vector<uint8_t>&)> onMessage;
};

// Makes the connect task find the given ttys (and as many devices) while it lives.
class UsbEmulatorDiscovery : public UsbDeviceDiscovery
{
public:
    explicit UsbEmulatorDiscovery(std::vector<std::string> ttys, int count = -2)
        : paths(std::move(ttys)), devices(count == -2 ? (int)paths.size() : count)
    {
        previous = UsbDeviceDiscovery::install(this);
    }
    ~UsbEmulatorDiscovery() override { UsbDeviceDiscovery::install(previous); }

    std::vector<std::string> serialPaths() override { return paths; }
    int deviceCount() override { return devices; }

private:
    std::vector<std::string> paths;
    int devices;
    UsbDeviceDiscovery* previous = nullptr;
};
