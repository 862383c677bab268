/*
 * Sets the close-on-exec flag through fcntl, for one descriptor or for the sockets found in
 * /proc/self/fd.
 */
#include "base/CloseOnExec.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <vector>

bool CloseOnExec::mark(int fd)
{
    if (fd < 0)
        return false;
    // The flags are read first so that setting this one keeps the others.
    const int flags = ::fcntl(fd, F_GETFD);
    return flags >= 0 && ::fcntl(fd, F_SETFD, flags | FD_CLOEXEC) == 0;
}

bool CloseOnExec::mark(juce::DatagramSocket& socket)
{
    return mark(socket.getRawSocketHandle());
}

void CloseOnExec::markOpenSockets()
{
    std::vector<int> fds;
    if (DIR* dir = ::opendir("/proc/self/fd"))
    {
        while (const auto* entry = ::readdir(dir))
            if (entry->d_name[0] >= '0' && entry->d_name[0] <= '9')
                fds.push_back(std::atoi(entry->d_name));
        ::closedir(dir);
    }
    // Marking starts after the listing is closed, since the list also holds the listing's own
    // descriptor.
    for (const int fd : fds)
    {
        struct stat info
        {
        };
        // Standard input, output and error stay inheritable, even when they are sockets.
        if (fd > 2 && ::fstat(fd, &info) == 0 && S_ISSOCK(info.st_mode))
            mark(fd);
    }
}
