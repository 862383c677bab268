/*
 * Starts xdg-open for an address and watches how it ends. A failed start is reported on the
 * calling thread before open returns false. After a successful start a detached thread collects
 * the exit status and queues a failure for the message thread, so true means only that the program
 * was started.
 */
#include "base/SystemBrowser.h"

#include "base/TermMsg.h"

#include <juce_events/juce_events.h>

#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace
{
void report(const juce::String& address, const juce::String& why, const SystemBrowser::Failure& onFailure)
{
    TermMsg(
        TRANS("Error: Could not open '$1' in the web browser: $2").replace("$1", address).replace("$2", why));
    if (onFailure)
        onFailure(why);
}

juce::String exitReason(int status)
{
    if (WIFSIGNALED(status))
        return TRANS("xdg-open was ended by signal $1").replace("$1", juce::String(WTERMSIG(status)));
    return TRANS("xdg-open ended with status $1").replace("$1", juce::String(WEXITSTATUS(status)));
}
} // namespace

bool SystemBrowser::open(const juce::String& address, Failure onFailure)
{
    // xdg-open takes only a lower-case "file://" for a local file.
    const auto argument =
        address.startsWithIgnoreCase("file://") ? "file://" + address.substring(7) : address;
    std::string program = "xdg-open", arg = argument.toStdString();
    char* argv[] = {program.data(), arg.data(), nullptr};
    pid_t pid = 0;
    // The error number is the return value, not errno, so it goes to strerror directly.
    const int error = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
    if (error != 0)
    {
        report(address, TRANS("xdg-open could not be started ($1)").replace("$1", std::strerror(error)),
               onFailure);
        return false;
    }
    std::thread(
        [pid, address, onFailure = std::move(onFailure)]
        {
            int status = 0;
            // A signal can interrupt the wait. Without the retry, status would still be 0 and a
            // running process would pass for one that ended well.
            while (::waitpid(pid, &status, 0) == -1 && errno == EINTR)
            {
            }
            if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
                return;
            const auto why = exitReason(status);
            // The caller's function is handed over by value, since open has long returned by then.
            juce::MessageManager::callAsync([address, why, onFailure] { report(address, why, onFailure); });
        })
        .detach();
    return true;
}
