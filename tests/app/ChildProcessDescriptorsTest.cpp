#include "app/AppGlobals.h"
#include "app/MainWindow.h"
#include "support/ProcessOutput.h"
#include "support/ProgramScenario.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
// The process's descriptors, leaving out the one that reads the list.
std::set<int> openDescriptors()
{
    std::set<int> fds;
    DIR* dir = ::opendir("/proc/self/fd");
    if (dir == nullptr)
        return fds;
    while (const auto* entry = ::readdir(dir))
        if (entry->d_name[0] != '.' && std::atoi(entry->d_name) != ::dirfd(dir))
            fds.insert(std::atoi(entry->d_name));
    ::closedir(dir);
    return fds;
}

// What /proc shows a descriptor as ("socket:[1234]").
juce::String linkOf(int fd)
{
    char target[256] = {};
    const auto path = "/proc/self/fd/" + std::to_string(fd);
    const auto length = ::readlink(path.c_str(), target, sizeof(target) - 1);
    return length > 0 ? juce::String(target, (size_t)length) : juce::String();
}

bool isInternetSocket(int fd)
{
    int domain = 0;
    socklen_t size = sizeof(domain);
    return ::getsockopt(fd, SOL_SOCKET, SO_DOMAIN, &domain, &size) == 0 &&
           (domain == AF_INET || domain == AF_INET6);
}
} // namespace

// The help window's web view runs in processes the program starts; they held the
// program's UDP ports (OSC, the wings, Art-Net) for as long as they ran. Every socket
// the program opens is closed on exec: a child it starts has none of them.
TEST(ChildProcessDescriptors, AChildStartedByTheProgramHoldsNoneOfItsSockets)
{
    ProgramScenario program;
    const auto show = program.makeShow("Show.omb");
    ProgramScenario::execOn(show, "INSERT INTO Things(Name, Value) VALUES('OscOn', '1'), ('OscIn', '0'), "
                                  "('OscOut', '9'), ('OscOutAdd', '127.0.0.1')");
    const auto before = openDescriptors();
    program.start(show);
    ASSERT_EQ(program.openShowPath(), show.getFullPathName()) << ProgramScenario::consoleText();
    ASSERT_TRUE(program.dmx.waitForChannel(1, 0)); // the Art-Net socket is open
    ASSERT_TRUE(ProgramScenario::consoleText().contains("[OSC] Transmitting to 127.0.0.1:9"));

    juce::StringArray sockets;
    for (const int fd : openDescriptors())
        if (before.count(fd) == 0 && isInternetSocket(fd))
        {
            sockets.add(linkOf(fd));
            EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0) << linkOf(fd);
        }
    // Art-Net, OSC in and OSC out at least.
    EXPECT_GE(sockets.size(), 3) << sockets.joinIntoString(" ");

    // The framework's own sockets (its message queue's pair), made before the
    // program's code ran, are marked too.
    for (const int fd : before)
        if (fd > 2 && linkOf(fd).startsWith("socket:"))
        {
            EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0) << linkOf(fd);
            sockets.add(linkOf(fd));
        }

    const auto childFds = ProcessOutput::of({"/bin/ls", "-l", "/proc/self/fd"}).text;
    for (const auto& socket : sockets)
        EXPECT_FALSE(childFds.contains(socket)) << socket << "\n" << childFds;
}
