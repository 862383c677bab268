#include "engine/UsbAccessReport.h"

#include "base/TermMsg.h"

#include <mutex>

namespace
{
std::mutex reportLock;
std::string lastDenied;
} // namespace

void UsbAccessReport::denied(const std::string& device, const juce::String& consoleLine)
{
    {
        const std::lock_guard<std::mutex> lock(reportLock);
        if (device == lastDenied)
            return;
        lastDenied = device;
    }
    TermMsg(consoleLine, false);
}

void UsbAccessReport::opened(const std::string& device)
{
    const std::lock_guard<std::mutex> lock(reportLock);
    if (device == lastDenied)
        lastDenied.clear();
}
