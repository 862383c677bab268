#pragma once

#include "engine/UsbReceiveQueue.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>

// Held around every call into libftdi or a serial tty, process-wide; recursive, so a
// holder may call the message operations.
extern juce::CriticalSection ftdiCritSect;

// One open USB DMX interface: through libftdi (FtdiUsbDevice) or through the kernel's
// serial driver (SerialUsbDevice). Deleting it closes it. Callers hold ftdiCritSect
// around each call.
class UsbDevice
{
public:
    virtual ~UsbDevice() = default;

    virtual bool isSerial() const = 0;

    // The bytes taken, or -1 on an error.
    virtual int write(const uint8_t* data, int length) = 0;
    // The bytes that can be read at once, or -1 on an error.
    virtual int bytesWaiting() = 0;
    // Reads up to length bytes: the count read, or -1 on an error.
    virtual int read(uint8_t* data, int length) = 0;

    // Link settings the library path makes; the serial path has nothing to do.
    virtual bool setTimeouts(int /*readMs*/, int /*writeMs*/) { return true; }
    virtual bool setLatencyTimer(int /*ms*/) { return true; }
    virtual bool stopInTask() { return true; }
    virtual bool restartInTask() { return true; }
    virtual bool purge() { return true; }

    // What this interface has sent that no caller has taken yet.
    UsbReceiveQueue& receiveQueue() { return queue; }

private:
    UsbReceiveQueue queue;
};

using UsbHandle = std::unique_ptr<UsbDevice>;

// Closes an open handle under ftdiCritSect and sets it to null; a null handle is left alone.
void KillDriver(UsbHandle& handle);
