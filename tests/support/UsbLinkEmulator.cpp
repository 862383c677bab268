/*
 * Plays the device end of a serial link over a pseudo-terminal: a background thread reads bytes
 * from the master side, cuts them into framed messages and passes each to handle, which counts it,
 * runs the test's hook and then records or answers it by label. Replies and injected input both
 * leave through writeAll. One mutex guards the records, the hook, the emulated memory and the
 * serial number, and a second keeps writes from two threads from mixing. The thread runs from the
 * end of construction until the destructor joins it.
 */
#include "support/UsbLinkEmulator.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace
{
// Raw mode stops the terminal layer from echoing, translating line ends or acting on control
// characters, any of which would corrupt binary messages.
void makeRaw(int fd)
{
    termios t{};
    if (tcgetattr(fd, &t) == 0)
    {
        cfmakeraw(&t);
        tcsetattr(fd, TCSANOW, &t);
    }
}

// The length goes low byte first and counts the data alone: label 64 with data 01 00 becomes 7E 40
// 02 00 01 00 E7.
std::vector<uint8_t> framed(int label, const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> out{0x7E, (uint8_t)label, (uint8_t)(data.size() & 0xFF),
                             (uint8_t)(data.size() >> 8)};
    out.insert(out.end(), data.begin(), data.end());
    out.push_back(0xE7);
    return out;
}

// Reads four bytes, lowest first, without a bounds check, so callers test the data's size
// beforehand.
uint32_t le32(const std::vector<uint8_t>& d, size_t at)
{
    return (uint32_t)d[at] | ((uint32_t)d[at + 1] << 8) | ((uint32_t)d[at + 2] << 16) |
           ((uint32_t)d[at + 3] << 24);
}
} // namespace

UsbLinkEmulator::UsbLinkEmulator() : UsbLinkEmulator(Settings()) {}

UsbLinkEmulator::UsbLinkEmulator(Settings s) : settings(s), flash(s.capacity, 0xFF)
{
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
        throw std::runtime_error("no pseudo-terminal");
    slavePath = ptsname(master);
    // While this descriptor is open, the master sees no hang-up when the code under test closes
    // its own.
    slave = ::open(slavePath.c_str(), O_RDWR | O_NOCTTY);
    if (slave < 0)
        throw std::runtime_error("cannot open " + slavePath);
    makeRaw(master);
    makeRaw(slave);
    // Started last, because serve uses both descriptors at once.
    thread = std::thread([this] { serve(); });
}

UsbLinkEmulator::~UsbLinkEmulator()
{
    stopping = true;
    // Joined before the descriptors close, as the thread may still be polling or writing to them.
    thread.join();
    ::close(slave);
    ::close(master);
}

void UsbLinkEmulator::setSilent(bool s)
{
    silent = s;
}

void UsbLinkEmulator::setAlwaysBusy(bool busy)
{
    alwaysBusy = busy;
}

void UsbLinkEmulator::setSplitReplies(bool split)
{
    splitReplies = split;
}

void UsbLinkEmulator::setSerialBcd(uint32_t value)
{
    const std::lock_guard<std::mutex> guard(lock);
    settings.serialBcd = value;
}

void UsbLinkEmulator::setOnMessage(std::function<void(int, const std::vector<uint8_t>&)> hook)
{
    // handle copies the hook under this lock, so a call already under way finishes with the old
    // one.
    const std::lock_guard<std::mutex> guard(lock);
    onMessage = std::move(hook);
}

void UsbLinkEmulator::injectMidi(const std::vector<uint8_t>& bytes)
{
    // Gathered into one write, so that no reply from the thread lands between the messages; two
    // bytes give 12 on the wire.
    std::vector<uint8_t> out;
    for (uint8_t b : bytes)
    {
        const auto m = framed(139, {b});
        out.insert(out.end(), m.begin(), m.end());
    }
    writeAll(out);
}

void UsbLinkEmulator::injectFootswitch(uint16_t value)
{
    writeAll(framed(64, {(uint8_t)(value & 0xFF), (uint8_t)(value >> 8)}));
}

void UsbLinkEmulator::injectRaw(const std::vector<uint8_t>& bytes)
{
    writeAll(bytes);
}

int UsbLinkEmulator::requestCount(int label) const
{
    const std::lock_guard<std::mutex> guard(lock);
    const auto it = requests.find(label);
    return it == requests.end() ? 0 : it->second;
}

int UsbLinkEmulator::frameCount(int port) const
{
    const std::lock_guard<std::mutex> guard(lock);
    const auto it = frames.find(port);
    return it == frames.end() ? 0 : it->second;
}

std::vector<uint8_t> UsbLinkEmulator::latestFrame(int port) const
{
    const std::lock_guard<std::mutex> guard(lock);
    const auto it = latest.find(port);
    return it == latest.end() ? std::vector<uint8_t>{} : it->second;
}

std::vector<std::vector<uint8_t>> UsbLinkEmulator::portAssignments() const
{
    const std::lock_guard<std::mutex> guard(lock);
    return assignments;
}

std::vector<std::string> UsbLinkEmulator::commands() const
{
    const std::lock_guard<std::mutex> guard(lock);
    return words;
}

std::vector<uint8_t> UsbLinkEmulator::memory(uint32_t address, uint32_t count) const
{
    const std::lock_guard<std::mutex> guard(lock);
    // Addresses past the end of the memory read as 0xFF, like erased ones.
    std::vector<uint8_t> out(count, 0xFF);
    for (uint32_t i = 0; i < count && (size_t)address + i < flash.size(); ++i)
        out[i] = flash[address + i];
    return out;
}

void UsbLinkEmulator::setMemory(uint32_t address, const std::vector<uint8_t>& bytes)
{
    const std::lock_guard<std::mutex> guard(lock);
    for (size_t i = 0; i < bytes.size() && address + i < flash.size(); ++i)
        flash[address + i] = bytes[i];
}

bool UsbLinkEmulator::waitFor(const std::function<bool()>& condition, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // The condition is tested before the clock, so one that already holds succeeds even with a
    // timeout of 0. It runs on the caller's thread with no lock held, so it may call the locking
    // getters.
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

void UsbLinkEmulator::writeAll(const std::vector<uint8_t>& bytes)
{
    const std::lock_guard<std::mutex> guard(writeLock);
    size_t done = 0;
    while (done < bytes.size())
    {
        // A write may take only part of the bytes, hence the loop; on an error the rest is
        // dropped.
        const ssize_t n = ::write(master, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            return;
        done += (size_t)n;
    }
}

void UsbLinkEmulator::reply(int label, const std::vector<uint8_t>& data)
{
    // Tested here rather than in handle, so requests are still recorded and injected input still
    // goes out.
    if (silent)
        return;
    const auto message = framed(label, data);
    if (!splitReplies)
    {
        writeAll(message);
        return;
    }
    // A serial-number reply of 9 bytes goes out as 4, the header, and then 5.
    const auto half = message.begin() + (std::ptrdiff_t)(message.size() / 2);
    writeAll({message.begin(), half});
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    writeAll({half, message.end()});
}

void UsbLinkEmulator::serve()
{
    std::vector<uint8_t> in;
    uint8_t chunk[4096];
    while (!stopping)
    {
        // The opener sets exclusive use; later openings in the same test must succeed.
        ioctl(slave, TIOCNXCL);
        pollfd p{master, POLLIN, 0};
        // The 5 ms limit lets an idle thread notice stopping soon.
        if (poll(&p, 1, 5) <= 0 || (p.revents & POLLIN) == 0)
            continue;
        const ssize_t n = ::read(master, chunk, sizeof(chunk));
        if (n <= 0)
            continue;
        in.insert(in.end(), chunk, chunk + n);
        for (;;)
        {
            // Skips anything before a start byte; without one the buffer empties. Bytes of an
            // unfinished message stay for the next read.
            in.erase(in.begin(), std::find(in.begin(), in.end(), (uint8_t)0x7E));
            if (in.size() < 5)
                break;
            // Length bytes 01 02 mean 1 + 512 = 513 data bytes, so the whole message takes 518.
            const size_t length = in[2] | (in[3] << 8);
            if (in.size() < length + 5)
                break;
            if (in[length + 4] != 0xE7)
            {
                // A wrong end byte means this 0x7E was no real start. Only that byte goes, so a
                // true start within the supposed message is still found.
                in.erase(in.begin());
                continue;
            }
            const int label = in[1];
            std::vector<uint8_t> data(in.begin() + 4, in.begin() + 4 + (std::ptrdiff_t)length);
            in.erase(in.begin(), in.begin() + (std::ptrdiff_t)length + 5);
            handle(label, data);
        }
    }
}

void UsbLinkEmulator::handle(int label, const std::vector<uint8_t>& data)
{
    std::function<void(int, const std::vector<uint8_t>&)> hook;
    {
        // Counted before the hook runs, so the hook sees its own message in requestCount. The hook
        // is called with the lock released, which lets it use the getters and setters.
        const std::lock_guard<std::mutex> guard(lock);
        ++requests[label];
        hook = onMessage;
    }
    if (hook)
        hook(label, data);

    // Cases that answer release this lock before reply, which can block or sleep and would
    // otherwise hold up the test's queries.
    std::unique_lock<std::mutex> guard(lock);
    switch (label)
    {
    case 3:
        guard.unlock();
        reply(3, {settings.parameters.begin(), settings.parameters.end()});
        break;
    case 10:
    {
        // Copied under the lock since setSerialBcd may change it; 0x12345 goes out as 45 23 01 00.
        const uint32_t v = settings.serialBcd;
        guard.unlock();
        reply(10, {(uint8_t)v, (uint8_t)(v >> 8), (uint8_t)(v >> 16), (uint8_t)(v >> 24)});
        break;
    }
    case 212:
        guard.unlock();
        if (settings.mk2)
            reply(212, {0, 0});
        break;
    case 6:
    case 163:
    {
        const int port = label == 6 ? 1 : 2;
        ++frames[port];
        latest[port] = data;
        break;
    }
    case 135:
        assignments.push_back(data);
        break;
    case 198:
    {
        // Decided before the countdown, so busyQueries of 2 gives busy, busy, ready. The count
        // also runs down while alwaysBusy is set.
        const bool busy = alwaysBusy || busyLeft > 0;
        if (busyLeft > 0)
            --busyLeft;
        const uint32_t c = settings.capacity;
        guard.unlock();
        reply(198, {(uint8_t)c, (uint8_t)(c >> 8), (uint8_t)(c >> 16), (uint8_t)(c >> 24),
                    (uint8_t)(busy ? 1 : 0)});
        break;
    }
    case 207:
    {
        if (data.size() != 6)
            break;
        const uint32_t address = le32(data, 0);
        const uint32_t count = data[4] | (data[5] << 8);
        // Four zero bytes precede the contents, so a read of 256 bytes returns 260.
        std::vector<uint8_t> out(4, 0);
        for (uint32_t i = 0; i < count; ++i)
            out.push_back((size_t)address + i < flash.size() ? flash[address + i] : 0xFF);
        guard.unlock();
        reply(207, out);
        break;
    }
    case 138:
    {
        if (data.size() < 4)
            break;
        const std::string word(data.begin(), data.begin() + 4);
        // Recorded before the word or size is checked, so unknown and malformed commands show up
        // in commands too.
        words.push_back(word);
        auto erase = [&](size_t unit)
        {
            if (data.size() != 6)
                return;
            // The two bytes after the word number a unit, not an address: 02 00 with ERSE clears
            // 8192 to 12287. Parts beyond the capacity are ignored.
            const size_t start = (size_t)(data[4] | (data[5] << 8)) * unit;
            for (size_t i = start; i < start + unit && i < flash.size(); ++i)
                flash[i] = 0xFF;
            busyLeft = settings.busyQueries;
        };
        if (word == "ERSE")
            erase(4096);
        else if (word == "ERAS")
            erase(65536);
        else if (word == "WRIT" && data.size() == 264)
        {
            // The 264 bytes are the word, a 4-byte address and 256 data bytes, which replace the
            // old contents whether or not they were erased.
            const uint32_t offset = le32(data, 4);
            for (size_t i = 0; i < 256 && offset + i < flash.size(); ++i)
                flash[offset + i] = data[8 + i];
            busyLeft = settings.busyQueries;
        }
        break;
    }
    default:
        break;
    }
}
