/*
 * Decides by a file lock which process is the running instance, and passes a text from a later
 * process to it over a local socket. acquire takes the lock first, then binds the socket and
 * starts the listener thread, which reads one message per connection and queues the callback on
 * the message thread. The destructor stops and joins that thread before it closes the descriptors
 * the thread uses, and gives up the lock last. One socket path per process is also kept in a
 * static buffer, where the signal handler can reach it.
 */
#include "base/SingleInstance.h"

#include "base/TermMsg.h"
#include "base/Utf8Text.h"

#include <juce_events/juce_events.h>

#include <cstring>
#include <iterator>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{
constexpr size_t maxMessageBytes = 64 * 1024;

bool makeAddress(const juce::File& file, sockaddr_un& addr)
{
    const auto path = file.getFullPathName().toStdString();
    // The terminating zero must fit too: with the 108 bytes Linux gives sun_path, the longest path
    // is 107 bytes.
    if (path.size() >= sizeof(addr.sun_path))
        return false;
    std::memset(&addr, 0, sizeof(addr));
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// The listening socket's path, for removal where no destructor runs: written before
// the handlers are installed and cleared before they are restored.
char listeningSocketPath[sizeof(sockaddr_un::sun_path)] = {};
constexpr int endingSignals[] = {SIGTERM, SIGHUP};
struct sigaction previousActions[std::size(endingSignals)];

void removeSocketAndEnd(int signalNumber)
{
    // This runs inside a signal handler, so it may use only calls allowed there, such as unlink,
    // signal and raise. The default action is put back before raise, so that the second signal
    // ends the process with the status its parent expects instead of coming back here.
    SingleInstance::removeSocketOfThisProcess();
    ::signal(signalNumber, SIG_DFL);
    ::raise(signalNumber);
}

// Takes SIGTERM and SIGHUP where nobody else handles them, so that a program ended by
// them still removes its socket and then ends as it would have.
void installEndingHandlers()
{
    struct sigaction action
    {
    };
    action.sa_handler = removeSocketAndEnd;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < std::size(endingSignals); ++i)
    {
        ::sigaction(endingSignals[i], nullptr, &previousActions[i]);
        // Only a signal still at its default is taken. One that has a handler, or is ignored as
        // SIGHUP is under nohup, stays as it was, and restoreEndingHandlers makes the same test to
        // find the ones taken here.
        if (previousActions[i].sa_handler == SIG_DFL)
            ::sigaction(endingSignals[i], &action, nullptr);
    }
}

void restoreEndingHandlers()
{
    for (size_t i = 0; i < std::size(endingSignals); ++i)
        if (previousActions[i].sa_handler == SIG_DFL)
            ::sigaction(endingSignals[i], &previousActions[i], nullptr);
}
} // namespace

void SingleInstance::removeSocketOfThisProcess()
{
    if (listeningSocketPath[0] != 0)
        ::unlink(listeningSocketPath);
}

SingleInstance::SingleInstance(juce::String instanceName, juce::File socketFolder)
    : name(std::move(instanceName)), folder(std::move(socketFolder))
{
}

SingleInstance::~SingleInstance()
{
    // The flag is set before the wake-up, so the listener finds it when its poll returns.
    stopping = true;
    wakeListener();
    if (listener.joinable())
        listener.join();
    for (int& fd : wakePipe)
        if (fd >= 0)
            ::close(std::exchange(fd, -1));
    if (listenFd >= 0)
    {
        ::close(listenFd);
        ::unlink(socketFile().getFullPathName().toRawUTF8());
    }
    if (handlesEndingSignals)
    {
        restoreEndingHandlers();
        listeningSocketPath[0] = 0;
    }
    if (lockFd >= 0)
        ::close(lockFd); // releases the flock
}

bool SingleInstance::acquire(std::function<void(const juce::String&)> onMessage)
{
    // A second call changes nothing and keeps the first callback.
    if (lockFd >= 0)
        return true;
    if (!folder.createDirectory())
        return true; // nowhere to coordinate: run alone rather than not at all
    ::chmod(folder.getFullPathName().toRawUTF8(), 0700);

    const int fd = ::open(lockFile().getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return true;
    // LOCK_NB returns at once instead of waiting for the holder. The kernel drops the lock with
    // the holder's descriptor, so a lock file left behind by a crash keeps nobody out.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
    {
        ::close(fd);
        return false;
    }
    lockFd = fd;
    callback = std::move(onMessage);

    sockaddr_un addr;
    if (!makeAddress(socketFile(), addr))
    {
        // The lock is kept although nothing listens: this process still counts as the running
        // instance, but later launches can't hand it a message.
        TermMsg("Error: the instance socket path is too long: " + socketFile().getFullPathName());
        return true;
    }
    ::unlink(addr.sun_path); // left by a crashed instance; we hold the lock
    listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd < 0)
        return true;
    // The mask 0177 leaves 0777 & ~0177 = 0600, so the socket has its narrow rights from the
    // moment bind creates it. The mask belongs to the whole process and is put back right after.
    const mode_t oldMask = ::umask(0177);
    const bool bound = ::bind(listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
    ::umask(oldMask);
    if (!bound || ::chmod(addr.sun_path, 0600) != 0 || ::listen(listenFd, 4) != 0)
    {
        ::close(listenFd);
        listenFd = -1;
        return true;
    }
    // An instance that finds another's path registered leaves the path and the handlers alone, and
    // its destructor then does not touch them either.
    if (listeningSocketPath[0] == 0)
    {
        std::memcpy(listeningSocketPath, addr.sun_path, sizeof(listeningSocketPath));
        installEndingHandlers();
        handlesEndingSignals = true;
    }
    if (::pipe2(wakePipe, O_NONBLOCK | O_CLOEXEC) != 0)
        wakePipe[0] = wakePipe[1] = -1; // the listener then looks at `stopping` now and then
    // The thread reads the descriptors and the callback without a lock, so it is started only
    // after they are all set.
    listener = std::thread([this] { listen(); });
    return true;
}

void SingleInstance::wakeListener()
{
    if (wakePipe[1] >= 0)
    {
        const char byte = 1;
        [[maybe_unused]] const auto written = ::write(wakePipe[1], &byte, 1);
    }
}

void SingleInstance::listen()
{
    juce::Thread::setCurrentThreadName("OmbraInstance");
    while (!stopping)
    {
        // Sleeps until a launch connects or the instance goes.
        pollfd fds[] = {{listenFd, POLLIN, 0}, {wakePipe[0], POLLIN, 0}};
        const bool canBeWoken = wakePipe[0] >= 0;
        // With the pipe the wait has no time limit and a byte in it ends the wait; without it the
        // poll gives up every 100 ms so that `stopping` is looked at. A wake-up leaves fds[0]
        // without events and goes back to the loop's test.
        if (::poll(fds, canBeWoken ? 2 : 1, canBeWoken ? -1 : 100) <= 0 || fds[0].revents == 0)
            continue;
        const int client = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;

        // The kernel supplies these credentials, not the sender. A connection from another user is
        // closed without being read.
        ucred cred{};
        socklen_t len = sizeof(cred);
        const bool sameUser =
            ::getsockopt(client, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == ::getuid();

        std::string data;
        char buffer[4096];
        // The message ends when the sender closes its side, or after 1000 ms of silence, and what
        // came until then is used. The size is tested before a read, so data can reach 65535 +
        // 4096 = 69631 bytes, which messageFromBytes refuses.
        while (sameUser && data.size() < maxMessageBytes)
        {
            pollfd cp{client, POLLIN, 0};
            if (::poll(&cp, 1, 1000) <= 0)
                break;
            const auto n = ::read(client, buffer, sizeof(buffer));
            if (n <= 0)
                break;
            data.append(buffer, static_cast<size_t>(n));
        }
        ::close(client);
        if (!sameUser)
            continue;
        const auto message = messageFromBytes(data);
        if (message && callback)
        {
            // The queued call holds its own copies of callback and text, as this object may be
            // gone when it runs.
            auto cb = callback;
            juce::MessageManager::callAsync([cb, text = *message] { cb(text); });
        }
    }
}

std::optional<juce::String> SingleInstance::messageFromBytes(const std::string& bytes)
{
    // No path holds a NUL, and JUCE's strings would end at it on one side only.
    if (bytes.size() > maxMessageBytes || bytes.find('\0') != std::string::npos)
        return std::nullopt;
    return textFromUtf8(bytes);
}

bool SingleInstance::sendToRunningInstance(const juce::String& message) const
{
    sockaddr_un addr;
    if (!makeAddress(socketFile(), addr))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
    const auto bytes = message.toStdString();
    size_t sent = 0;
    while (ok && sent < bytes.size())
    {
        // MSG_NOSIGNAL makes a closed connection an error result; without it SIGPIPE could end
        // this process.
        const auto n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            ok = false;
        else
            sent += static_cast<size_t>(n);
    }
    ::close(fd);
    return ok;
}
