#pragma once

#include <juce_core/juce_core.h>

#include <csignal>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

// A process of its own that holds one lock on a file until the object goes: an
// open file description's record lock (the kind /proc/locks lists with no process,
// as SQLite builds that use them take), or flock's lock on the whole file. `locked`
// once the child says it holds it.
class RecordLockHolder
{
public:
    enum class Kind
    {
        descriptionRead,  // F_OFD_SETLK, F_RDLCK
        descriptionWrite, // F_OFD_SETLK, F_WRLCK
        wholeFile         // flock(LOCK_EX)
    };

    RecordLockHolder(const juce::File& file, Kind kind, off_t start = 0, off_t length = 0)
    {
        const std::string path = file.getFullPathName().toStdString();
        int said[2], hold[2];
        if (pipe2(said, O_CLOEXEC) != 0)
            return;
        if (pipe2(hold, O_CLOEXEC) != 0)
        {
            ::close(said[0]);
            ::close(said[1]);
            return;
        }
        pid = fork();
        if (pid == 0)
        {
            // Only async-signal-safe calls: the test has threads of its own. The
            // parent's ends closed here, so that its close is seen.
            ::close(said[0]);
            ::close(hold[1]);
            const int fd = ::open(path.c_str(), O_RDWR);
            struct flock range
            {
            };
            range.l_type = kind == Kind::descriptionRead ? F_RDLCK : F_WRLCK;
            range.l_whence = SEEK_SET;
            range.l_start = start;
            range.l_len = length;
            const bool ok = fd >= 0 && (kind == Kind::wholeFile ? ::flock(fd, LOCK_EX | LOCK_NB) == 0
                                                                : ::fcntl(fd, F_OFD_SETLK, &range) == 0);
            const char answer = ok ? 'y' : 'n';
            if (::write(said[1], &answer, 1) != 1 || !ok)
                _exit(1);
            char ignored;
            while (::read(hold[0], &ignored, 1) > 0)
            {
            }
            _exit(0);
        }
        ::close(said[1]);
        ::close(hold[0]);
        toChild = hold[1];
        char answer = 'n';
        locked = pid > 0 && ::read(said[0], &answer, 1) == 1 && answer == 'y';
        ::close(said[0]);
    }
    ~RecordLockHolder()
    {
        if (toChild >= 0)
            ::close(toChild); // the child ends, and its lock with it
        if (pid > 0)
            waitpid(pid, nullptr, 0);
    }
    RecordLockHolder(const RecordLockHolder&) = delete;
    RecordLockHolder& operator=(const RecordLockHolder&) = delete;

    pid_t pid = -1;
    bool locked = false;

private:
    int toChild = -1;
};
