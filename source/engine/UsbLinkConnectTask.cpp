/*
 * Connects to a USB DMX interface by scanning repeatedly until a device is accepted or time runs
 * out. Each candidate is opened, configured, asked for its parameters and then for its serial
 * number; a failure at any step leaves the handle null for the next candidate. Port setup follows
 * acceptance and cannot undo it. The device lock is taken around single calls and released during
 * the sleeps, so other users of the lock are not held up for the whole connection attempt.
 */
#include "engine/UsbLinkConnectTask.h"

#include "base/TermMsg.h"
#include "engine/FtdiUsbDevice.h"
#include "engine/SerialUsbDevice.h"
#include "engine/UsbDeviceDiscovery.h"
#include "engine/UsbMessages.h"

#include <array>
#include <chrono>
#include <thread>

namespace
{
// Atomic because a runner may be exchanged while another thread starts a task.
std::atomic<UsbLinkConnectTask::Runner*> installedRunner{nullptr};

void wait(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

int64_t nowMs()
{
    // The steady clock keeps the time limit unaffected by changes to the system time.
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

constexpr int64_t giveUpAfterMs = 4999;
constexpr uint8_t footswitchMarker = 111;
} // namespace

UsbLinkConnectTask::Runner* UsbLinkConnectTask::setRunner(Runner* runner)
{
    return installedRunner.exchange(runner);
}

UsbLinkConnectTask::UsbLinkConnectTask(bool midi, int serial, UsbHandle& h)
    : midiWanted(midi), requestedSerial(serial), handle(h)
{
}

void UsbLinkConnectTask::runConnect()
{
    if (Runner* runner = installedRunner.load())
        runner->runConnect(*this);
    else
        run();
}

void UsbLinkConnectTask::run(Progress* progress)
{
    const int64_t start = nowMs();
    juce::String status = TRANS("Initialising hardware comms");
    if (requestedSerial != 0)
        status << " " << requestedSerial;

    bool accepted = false;
    while (!accepted)
    {
        status << ".";
        if (progress != nullptr)
            progress->connectStatus(status);
        const int64_t scanStart = nowMs();

        std::vector<std::string> paths;
        int count;
        {
            const juce::ScopedLock fl(ftdiCritSect);
            auto& discovery = UsbDeviceDiscovery::current();
            paths = discovery.serialPaths();
            if (!paths.empty())
                TermMsg(TRANS("Using serial FTDI driver"), false);
            // The library's count drives the loop below even when ttys were found; the ttys only
            // decide how an index is opened.
            count = discovery.deviceCount();
        }
        const bool serialPath = !paths.empty();

        // Covers both no device (0) and a count that could not be obtained (-1).
        if (count <= 0)
            wait(1000);
        else
            for (int index = 0; index < count && !accepted; ++index)
                accepted = tryDevice(index, paths, serialPath);

        // Measured from the start of the scan, so a scan begun in time runs to its end, however
        // long its devices take. With nothing attached, scans start at about 0, 1000, 2000, 3000,
        // 4000 and 5000 ms, and the sixth is the last.
        if (!accepted && scanStart - start > giveUpAfterMs)
        {
            notFound = true;
            TermMsg(TRANS("Failed to connect to Torvex DMX USB interface"), false);
            return;
        }
    }
    setUpPorts();
}

bool UsbLinkConnectTask::tryDevice(int index, const std::vector<std::string>& paths, bool serialPath)
{
    // The count may exceed the number of ttys, and an index without a path has nothing to open.
    if (serialPath && index >= (int)paths.size())
        return false;

    // The previous device must be closed before another is opened into the same handle.
    KillDriver(handle);
    {
        const juce::ScopedLock fl(ftdiCritSect);
        if (serialPath)
            handle = SerialUsbDevice::open(paths[(size_t)index]);
        else
            handle = FtdiUsbDevice::open(index);
    }
    if (handle == nullptr)
    {
        wait(500);
        return false;
    }

    wait(100);
    {
        const juce::ScopedLock fl(ftdiCritSect);
        handle->setTimeouts(500, 500);
    }
    wait(100);
    {
        const juce::ScopedLock fl(ftdiCritSect);
        handle->setLatencyTimer(16);
    }
    wait(100);

    if (!requestParameters(serialPath))
    {
        KillDriver(handle);
        wait(500);
        return false;
    }

    wait(500);
    std::array<uint8_t, 5> parameters{};
    bool gotParameters = false;
    // Six reads, 500 ms apart.
    for (int attempt = 0; attempt < 6 && !gotParameters; ++attempt)
    {
        if (attempt > 0)
            wait(500);
        // Any result other than the full five bytes counts as no answer yet, including -1 for a
        // read error.
        gotParameters = ReceiveData(handle.get(), UsbMessages::parametersLabel, parameters.data(), 5) == 5;
    }
    if (!gotParameters)
    {
        wait(500);
        KillDriver(handle);
        wait(500);
        return false;
    }

    // An undetermined serial number rejects the device as 0 does.
    int serial = 0;
    if (sendMessage(handle.get(), UsbMessages::serialNumberRequest()))
    {
        std::array<uint8_t, 4> reply{};
        for (int attempt = 0; attempt < 5; ++attempt)
        {
            if (ReceiveData(handle.get(), UsbMessages::serialNumberLabel, reply.data(), 4) == 4)
            {
                serial = UsbMessages::serialFromBcd(UsbMessages::read32(reply.data()));
                break;
            }
            wait(500);
        }
    }
    // A request of 0 accepts any device whose serial number could be read; otherwise the two must
    // match exactly.
    if (serial == 0 || (requestedSerial != 0 && requestedSerial != serial))
    {
        KillDriver(handle);
        foundSerial = 0;
        return false;
    }

    foundSerial = serial;
    TermMsg(TRANS("Connected to Torvex DMX USB interface ") + juce::String(serial), false);
    footswitch = parameters[1] == footswitchMarker;
    return true;
}

bool UsbLinkConnectTask::requestParameters(bool serialPath)
{
    // The pause doubles with each attempt, also after a failed step: 40, 80, 160, 320, 640 ms. It
    // is slept up to three times per attempt, so the first takes about 120 ms and the last about
    // 1.9 s.
    for (int attempt = 0, pause = 40; attempt < 5; ++attempt, pause *= 2)
    {
        auto step = [&](auto call)
        {
            // On a serial tty the three link steps count as done, but the pauses between them
            // still apply.
            if (serialPath)
                return true;
            const juce::ScopedLock fl(ftdiCritSect);
            return call();
        };
        if (!step([&] { return handle->stopInTask(); }))
            continue;
        wait(pause);
        if (!step([&] { return handle->purge(); }))
            continue;
        wait(pause);
        if (!step([&] { return handle->restartInTask(); }))
            continue;
        wait(pause);
        if (sendMessage(handle.get(), UsbMessages::parametersRequest()))
            return true;
    }
    return false;
}

void UsbLinkConnectTask::setUpPorts()
{
    wait(100);
    // A failed send just ends the setup: the device stays connected and is treated as first
    // generation.
    if (!sendMessage(handle.get(), UsbMessages::portAssignment(midiWanted)) ||
        !sendMessage(handle.get(), UsbMessages::portQuery()))
        return;
    wait(100);
    std::array<uint8_t, 2> reply{};
    // Silence is the answer of an older interface, so it is concluded only after 20 tries 100 ms
    // apart, about 2 s.
    for (int attempt = 0; attempt < 20; ++attempt)
    {
        if (ReceiveData(handle.get(), UsbMessages::portQueryLabel, reply.data(), 2) == 2)
        {
            secondGeneration = true;
            return;
        }
        wait(100);
    }
}
