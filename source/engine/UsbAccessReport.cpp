#include "engine/UsbAccessReport.h"

#include "base/TermMsg.h"

#include <mutex>
#include <set>

#include <sys/stat.h>

namespace
{
std::mutex reportLock;
// Every device refused since it last opened or was there.
std::set<std::string> reported;

// Devices whose node is gone: plugged in again, they are reported again.
void forgetUnplugged()
{
    for (auto it = reported.begin(); it != reported.end();)
    {
        struct stat info
        {
        };
        if (::stat(it->c_str(), &info) != 0)
            it = reported.erase(it);
        else
            ++it;
    }
}
} // namespace

void UsbAccessReport::denied(const std::string& device, const juce::String& consoleLine)
{
    {
        const std::lock_guard<std::mutex> lock(reportLock);
        forgetUnplugged();
        if (!reported.insert(device).second)
            return;
    }
    TermMsg(consoleLine, false);
}

void UsbAccessReport::opened(const std::string& device)
{
    const std::lock_guard<std::mutex> lock(reportLock);
    reported.erase(device);
    forgetUnplugged();
}
