#pragma once

#include <juce_core/juce_core.h>

#include <sqlite3.h>

#include <chrono>
#include <csignal>
#include <iostream>
#include <string>

#include <fcntl.h>
#include <poll.h>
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
        reader,    // a read under way: others may read, and start but not commit a write
        immediate, // a writer in the middle of a write: others may still read
        exclusive  // a writer committing: others can't even read
    };

    explicit LockingProcess(const juce::File& show, Kind kind = Kind::exclusive)
    {
        // Nothing but async-signal-safe calls between fork and exec: the test has
        // threads of its own, and one may hold the allocator's lock.
        const std::string path = show.getFullPathName().toStdString();
        int input[2], output[2];
        if (pipe2(input, O_CLOEXEC) != 0)
            return;
        if (pipe2(output, O_CLOEXEC) != 0)
        {
            ::close(input[0]);
            ::close(input[1]);
            return;
        }
        pid = fork();
        if (pid == 0)
        {
            dup2(input[0], 0);
            dup2(output[1], 1);
            const int null = ::open("/dev/null", O_WRONLY);
            dup2(null, 2);
            execlp("sqlite3", "sqlite3", path.c_str(), (char*)nullptr);
            _exit(127);
        }
        ::close(input[0]);
        ::close(output[1]);
        toSqlite = input[1];
        fromSqlite = output[0];
        // The looks below take a lock for a moment: sqlite3 waits them out instead of
        // failing its BEGIN for good. The line after the BEGIN says it has run: a
        // reader's lock is taken for a moment before it is held (the schema is read
        // when the SELECT is prepared), and a look may see only that.
        const std::string begin =
            std::string(".timeout 10000\n") +
            (kind == Kind::exclusive   ? "BEGIN EXCLUSIVE;\n"
             : kind == Kind::immediate ? "BEGIN IMMEDIATE;\n"
                                       : "BEGIN; SELECT count(*) FROM sqlite_master;\n") +
            // Through a shell of its own: sqlite3 holds back its own output to a pipe.
            ".system echo begun\n";
        if (pid < 0 || write(toSqlite, begin.data(), begin.size()) != (ssize_t)begin.size())
            return;
        std::string said;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (said.find("begun\n") == std::string::npos && std::chrono::steady_clock::now() < giveUp)
        {
            pollfd ready{fromSqlite, POLLIN, 0};
            if (::poll(&ready, 1, 100) <= 0)
                continue;
            char buffer[256];
            const auto n = ::read(fromSqlite, buffer, sizeof(buffer));
            if (n <= 0)
                break; // sqlite3 ended
            said.append(buffer, (size_t)n);
        }
        if (said.find("begun\n") == std::string::npos)
        {
            std::cout << "[ NOTE ] sqlite3 on " << path << " never said its BEGIN had run; it said: " << said
                      << "\n";
            return;
        }
        // Held once a connection of this test can't read, can't start a write, or
        // can't take the lock a commit needs.
        const char* blocked = kind == Kind::exclusive   ? "SELECT count(*) FROM sqlite_master"
                              : kind == Kind::immediate ? "BEGIN IMMEDIATE; ROLLBACK;"
                                                        : "BEGIN EXCLUSIVE; ROLLBACK;";
        sqlite3* probe = nullptr;
        sqlite3_open_v2(path.c_str(), &probe,
                        kind == Kind::exclusive ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE, nullptr);
        locked = (sqlite3_exec(probe, blocked, nullptr, nullptr, nullptr) & 0xff) == SQLITE_BUSY;
        sqlite3_close(probe);
        if (!locked)
            std::cout << "[ NOTE ] sqlite3 ran its BEGIN on " << path << " but holds no lock\n";
    }
    ~LockingProcess()
    {
        if (toSqlite >= 0)
            ::close(toSqlite);
        if (fromSqlite >= 0)
            ::close(fromSqlite);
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
    int fromSqlite = -1;
};
