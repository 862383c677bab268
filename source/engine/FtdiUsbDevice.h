#pragma once

#include "engine/UsbDevice.h"

#include <vector>

struct ftdi_context;

// An interface through libftdi over libusb. libftdi has no count of bytes waiting,
// so bytesWaiting reads what the chip has (the call returns after the chip's latency
// timer when it has nothing) into a buffer that read then empties.
class FtdiUsbDevice : public UsbDevice
{
public:
    // The number of FTDI devices attached, or -1 when libusb cannot be asked.
    static int countDevices();
    // Opens the index-th FTDI device; null when that fails.
    static std::unique_ptr<FtdiUsbDevice> open(int index);
    ~FtdiUsbDevice() override;

    bool isSerial() const override { return false; }
    int write(const uint8_t* data, int length) override;
    int bytesWaiting() override;
    int read(uint8_t* data, int length) override;
    bool setTimeouts(int readMs, int writeMs) override;
    bool setLatencyTimer(int ms) override;
    bool stopInTask() override;
    bool restartInTask() override;
    bool purge() override;

private:
    explicit FtdiUsbDevice(ftdi_context* context) : context(context) {}

    ftdi_context* context;
    std::vector<uint8_t> pending; // read from the chip, not yet taken
    bool stopped = false;
};
