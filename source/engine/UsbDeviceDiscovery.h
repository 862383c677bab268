#pragma once

#include <string>
#include <vector>

// Where the connect task looks for interfaces. The program uses SystemUsbDiscovery;
// tests install one that lists a pseudo-terminal.
class UsbDeviceDiscovery
{
public:
    virtual ~UsbDeviceDiscovery() = default;

    // Serial ttys of FTDI devices, in discovery order; index i opens path i.
    virtual std::vector<std::string> serialPaths() = 0;
    // The number of FTDI devices attached, or -1 when that cannot be asked.
    virtual int deviceCount() = 0;

    // The installed discovery (the system's when none is installed).
    static UsbDeviceDiscovery& current();
    // Installs one (null for the system's) and returns the one it replaces; the caller
    // keeps it alive while it is installed.
    static UsbDeviceDiscovery* install(UsbDeviceDiscovery* discovery);
};

// The ttys that the kernel's ftdi_sio driver serves (/dev/ttyUSB<n> whose
// /sys/class/tty/ttyUSB<n>/device/driver is ftdi_sio), and libftdi's device count.
class SystemUsbDiscovery : public UsbDeviceDiscovery
{
public:
    std::vector<std::string> serialPaths() override;
    int deviceCount() override;

    // The scan itself, over a sysfs tty folder and a device folder (for tests).
    static std::vector<std::string> scanTtys(const std::string& sysClassTty, const std::string& devFolder);
};
