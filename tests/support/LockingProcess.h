#pragma once

#include <juce_core/juce_core.h>

#include <sqlite3.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

// `sqlite3` on a show in a process of its own, holding the show's lock from its
// "BEGIN <kind>" until the object goes: another program writing the show, as a user
// may have one. `locked` once the lock is seen from this process.
class LockingProcess
{
public:
    enum class Kind
    {
        immediate, // a writer in the middle of a write: others may still read
        exclusive  // a writer committing: others can't even read
    };

    explicit LockingProcess(const juce::File& show, Kind kind = Kind::exclusive)
    {
        int input[2];
        if (pipe(input) != 0)
            return;
        pid = fork();
        if (pid == 0)
        {
            dup2(input[0], 0);
            const int null = ::open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            ::close(input[0]);
            ::close(input[1]);
            execlp("sqlite3", "sqlite3", show.getFullPathName().toRawUTF8(), (char*)nullptr);
            _exit(127);
        }
        ::close(input[0]);
        toSqlite = input[1];
        // The looks below take a lock for a moment: sqlite3 waits them out instead of
        // failing its BEGIN for good.
        const std::string begin = std::string(".timeout 10000\n") +
                                  (kind == Kind::exclusive ? "BEGIN EXCLUSIVE;\n" : "BEGIN IMMEDIATE;\n");
        if (pid < 0 || write(toSqlite, begin.data(), begin.size()) != (ssize_t)begin.size())
            return;
        // Held once a connection of this test can't read, or can't start a write.
        const char* blocked =
            kind == Kind::exclusive ? "SELECT count(*) FROM sqlite_master" : "BEGIN IMMEDIATE; ROLLBACK;";
        for (int i = 0; i < 500 && !locked; ++i)
        {
            sqlite3* probe = nullptr;
            sqlite3_open_v2(show.getFullPathName().toRawUTF8(), &probe,
                            kind == Kind::exclusive ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE, nullptr);
            locked = (sqlite3_exec(probe, blocked, nullptr, nullptr, nullptr) & 0xff) == SQLITE_BUSY;
            sqlite3_close(probe);
            if (!locked)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    ~LockingProcess()
    {
        if (toSqlite >= 0)
            ::close(toSqlite);
        if (pid > 0)
        {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    LockingProcess(const LockingProcess&) = delete;
    LockingProcess& operator=(const LockingProcess&) = delete;

    pid_t pid = -1;
    bool locked = false;

private:
    int toSqlite = -1;
};
