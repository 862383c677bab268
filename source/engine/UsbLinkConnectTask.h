#pragma once

#include "engine/UsbDevice.h"

#include <juce_core/juce_core.h>

#include <atomic>

// Finds, opens and identifies a USB DMX interface for a driver: scans the FTDI
// devices, asks each for its parameters and serial number, accepts the first whose
// serial number fits the request, then sets its port assignment and asks whether it
// is a second-generation interface. Gives up when a scan would start more than
// 4999 ms after the start. The handle is the driver's; it stays open on success.
class UsbLinkConnectTask
{
public:
    // Told of the status text as the scans go on (on the task's thread).
    class Progress
    {
    public:
        virtual ~Progress() = default;
        virtual void connectStatus(const juce::String& status) = 0;
    };

    // Runs a task to its end, e.g. on a worker behind a progress window, and returns
    // when it has ended. The program installs one; without one the task runs on the
    // calling thread.
    class Runner
    {
    public:
        virtual ~Runner() = default;
        virtual void runConnect(UsbLinkConnectTask& task) = 0;
    };
    // Installs the runner (null for none) and returns the one it replaces.
    static Runner* setRunner(Runner* runner);

    UsbLinkConnectTask(bool midiWanted, int requestedSerial, UsbHandle& handle);

    // Through the installed runner, or here.
    void runConnect();
    // The task's body, on the calling thread.
    void run(Progress* progress = nullptr);

    bool wasNotFound() const { return notFound; }
    int getFoundSerial() const { return foundSerial; }
    bool hasFootswitch() const { return footswitch; }
    bool isSecondGeneration() const { return secondGeneration; }

private:
    bool tryDevice(int index, const std::vector<std::string>& paths, bool serialPath);
    bool requestParameters(bool serialPath);
    void setUpPorts();

    const bool midiWanted;
    const int requestedSerial;
    UsbHandle& handle;

    std::atomic<bool> notFound{false};
    std::atomic<int> foundSerial{0};
    std::atomic<bool> footswitch{false};
    std::atomic<bool> secondGeneration{false};
};
