#include "base/CloseOnExec.h"

#include <fcntl.h>

bool CloseOnExec::mark(int fd)
{
    if (fd < 0)
        return false;
    const int flags = ::fcntl(fd, F_GETFD);
    return flags >= 0 && ::fcntl(fd, F_SETFD, flags | FD_CLOEXEC) == 0;
}

bool CloseOnExec::mark(juce::DatagramSocket& socket)
{
    return mark(socket.getRawSocketHandle());
}
