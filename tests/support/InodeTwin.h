#pragma once

#include <juce_core/juce_core.h>

#include <chrono>
#include <iostream>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

// Another program holding SQLite's exclusive lock on a database that is not `file` but
// has its inode number, on a tmpfs of its own: two file systems the kernel numbers
// without a major device number each count inodes from the start, so a file on a new
// one reaches the number of one on `file`'s tmpfs. The new tmpfs is mounted in a mount
// namespace of a user namespace of the holder's own, which an ordinary user may make;
// only the holder sees the twin, and the lock list shows its lock with its own device.
// `held` once the lock is taken; else `whyNot` says why it could not be made.
class InodeTwin
{
public:
    // Beyond this many inodes the twin is not worth the time it takes to make.
    static constexpr unsigned long long maxInode = 20'000'000;

    explicit InodeTwin(const juce::File& file)
    {
        struct stat info
        {
        };
        if (::stat(file.getFullPathName().toRawUTF8(), &info) != 0)
        {
            whyNot = "the file is not there";
            return;
        }
        if (::major(info.st_dev) != 0)
        {
            whyNot = "the file lies on a file system with a major device number";
            return;
        }
        if ((unsigned long long)info.st_ino > maxInode)
        {
            whyNot = "the file's inode number, " + std::to_string(info.st_ino) +
                     ", would take too long to reach on a new tmpfs";
            return;
        }
        const std::string inode = std::to_string(info.st_ino);
        const std::string copied = file.getFullPathName().toStdString();
        // The copy of `file`'s bytes is read before the tmpfs covers /tmp. New files are
        // made and removed until one has the number (each takes the next one).
        static const char* const script = R"py(
import ctypes, os, sqlite3, sys
want, data = int(sys.argv[1]), open(sys.argv[2], "rb").read()
libc = ctypes.CDLL(None, use_errno=True)
if libc.mount(b"twin", b"/tmp", b"tmpfs", 0, b"nr_inodes=0") != 0:
    print("no tmpfs could be mounted:", os.strerror(ctypes.get_errno()), flush=True)
    sys.exit(1)
os.chdir("/tmp")
while True:
    fd = os.open("twin.omb", os.O_CREAT | os.O_EXCL | os.O_WRONLY, 0o644)
    got = os.fstat(fd).st_ino
    if got >= want:
        break
    os.close(fd)
    os.unlink("twin.omb")
if got != want:
    print("the new tmpfs numbered its file", got, "not", want, flush=True)
    sys.exit(1)
os.write(fd, data)
os.close(fd)
db = sqlite3.connect("twin.omb", isolation_level=None)
db.execute("BEGIN EXCLUSIVE")
print("held", flush=True)
sys.stdin.read()
)py";
        int input[2], output[2];
        if (pipe2(input, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0)
        {
            whyNot = "no pipe";
            return;
        }
        pid = fork();
        if (pid == 0)
        {
            // Only async-signal-safe calls: the test has threads of its own.
            dup2(input[0], 0);
            dup2(output[1], 1);
            dup2(output[1], 2);
            execlp("unshare", "unshare", "--user", "--map-root-user", "--mount", "python3", "-c", script,
                   inode.c_str(), copied.c_str(), (char*)nullptr);
            _exit(127);
        }
        ::close(input[0]);
        ::close(output[1]);
        toChild = input[1];
        const int fromChild = output[0];
        std::string said;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (said.find("held\n") == std::string::npos && std::chrono::steady_clock::now() < giveUp)
        {
            pollfd ready{fromChild, POLLIN, 0};
            if (::poll(&ready, 1, 100) <= 0)
                continue;
            char buffer[256];
            const auto n = ::read(fromChild, buffer, sizeof(buffer));
            if (n <= 0)
                break;
            said.append(buffer, (size_t)n);
        }
        ::close(fromChild);
        held = said == "held\n";
        if (!held)
            whyNot = pid < 0 ? "no process" : "unshare and python3 said: " + said;
    }
    ~InodeTwin()
    {
        if (toChild >= 0)
            ::close(toChild);
        if (pid > 0)
        {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    InodeTwin(const InodeTwin&) = delete;
    InodeTwin& operator=(const InodeTwin&) = delete;

    pid_t pid = -1;
    bool held = false;
    std::string whyNot;

private:
    int toChild = -1;
};
