/*
 * Lists the serial ttys of FTDI devices and counts the devices through libftdi, behind an
 * interface that can be swapped at run time. Callers fetch the discovery through current() for
 * each scan, so a newly installed one is used from the next call on.
 */
#include "engine/UsbDeviceDiscovery.h"

#include "engine/FtdiUsbDevice.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>

namespace
{
std::atomic<UsbDeviceDiscovery*> installed{nullptr};
constexpr const char* ttyPrefix = "ttyUSB";
} // namespace

UsbDeviceDiscovery& UsbDeviceDiscovery::current()
{
    static SystemUsbDiscovery system;
    UsbDeviceDiscovery* discovery = installed.load();
    return discovery != nullptr ? *discovery : system;
}

UsbDeviceDiscovery* UsbDeviceDiscovery::install(UsbDeviceDiscovery* discovery)
{
    return installed.exchange(discovery);
}

std::vector<std::string> SystemUsbDiscovery::serialPaths()
{
    return scanTtys("/sys/class/tty", "/dev");
}

int SystemUsbDiscovery::deviceCount()
{
    return FtdiUsbDevice::countDevices();
}

std::vector<std::string> SystemUsbDiscovery::scanTtys(const std::string& sysClassTty,
                                                      const std::string& devFolder)
{
    namespace fs = std::filesystem;
    std::vector<std::pair<long, std::string>> found;
    std::error_code error;
    // With the error code, a folder that cannot be opened gives an empty list instead of an
    // exception.
    for (const auto& entry : fs::directory_iterator(sysClassTty, error))
    {
        const std::string name = entry.path().filename().string();
        if (name.rfind(ttyPrefix, 0) != 0)
            continue;
        const std::string digits = name.substr(std::string(ttyPrefix).size());
        // At most six digits, so the number fits a long on every platform: 999999 is the largest.
        if (digits.empty() || !std::all_of(digits.begin(), digits.end(), ::isdigit) || digits.size() > 6)
            continue;
        std::error_code linkError;
        // The link's last component is the name of the driver bound to the tty.
        const fs::path driver = fs::read_symlink(entry.path() / "device" / "driver", linkError);
        if (linkError || driver.filename() != "ftdi_sio")
            continue;
        // The number comes first in the pair because sorting compares it before the path.
        found.emplace_back(std::strtol(digits.c_str(), nullptr, 10), (fs::path(devFolder) / name).string());
    }
    // ttyUSB2 before ttyUSB10.
    std::sort(found.begin(), found.end());
    std::vector<std::string> paths;
    for (auto& [number, path] : found)
        paths.push_back(std::move(path));
    return paths;
}
