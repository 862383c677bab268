#pragma once

#include "engine/UsbDevice.h"

#include <termios.h>

#include <string>

// An interface through the kernel's FTDI serial driver (ftdi_sio): a tty such as
// /dev/ttyUSB0 with POSIX termios. Failures of the tty calls are printed on standard
// output with the path, the error text and its number.
class SerialUsbDevice : public UsbDevice
{
public:
    // Opens and configures the tty; null when a step that must succeed failed.
    static std::unique_ptr<SerialUsbDevice> open(const std::string& path);
    // Waits for the output to drain, restores the attributes found at opening, closes.
    ~SerialUsbDevice() override;

    bool isSerial() const override { return true; }
    int write(const uint8_t* data, int length) override;
    int bytesWaiting() override;
    int read(uint8_t* data, int length) override;

private:
    SerialUsbDevice(int fd, const termios& original) : fd(fd), originalAttributes(original) {}

    int fd;
    // Kept per tty, so closing one interface restores what its own opening found.
    termios originalAttributes;
};
