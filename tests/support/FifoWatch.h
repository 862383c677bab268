#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// A fifo for a test, with a watcher that notices any reader blocked opening it, and
// lets that reader go (it then reads an empty file), so that a program that should
// not have opened it fails the test instead of hanging it.
class FifoWatch
{
public:
    explicit FifoWatch(const juce::File& path) : fifo(path)
    {
        made = ::mkfifo(fifo.getFullPathName().toRawUTF8(), 0600) == 0;
        if (made)
            watcher = std::thread(
                [this]
                {
                    while (!stopping)
                    {
                        // Only succeeds while someone has it open (or is opening it) for reading.
                        const int fd = ::open(fifo.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);
                        if (fd >= 0)
                        {
                            // Once the fifo has been moved away, a regular file in its
                            // place opens for writing too: that is no reader.
                            struct stat st
                            {
                            };
                            if (::fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode))
                                openedForReading = true;
                            ::close(fd);
                        }
                        std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    }
                });
    }
    ~FifoWatch()
    {
        stopping = true;
        if (watcher.joinable())
            watcher.join();
        fifo.deleteFile();
    }

    const juce::File fifo;
    bool made = false;
    std::atomic<bool> openedForReading{false};

private:
    std::atomic<bool> stopping{false};
    std::thread watcher;
};
