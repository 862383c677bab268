#include "engine/SerialUsbDevice.h"

#include "base/Utf8Text.h"
#include "engine/UsbAccessReport.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace
{
void printFailure(const char* format, const std::string& path)
{
    const int error = errno;
    printf(format, path.c_str(), strerror(error), error);
    fflush(stdout);
}
} // namespace

std::unique_ptr<SerialUsbDevice> SerialUsbDevice::open(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd == -1)
    {
        const int error = errno;
        printFailure("Error opening serial port %s - %s(%d).\n", path);
        if (error == EACCES || error == EPERM)
            UsbAccessReport::denied(
                path, TRANS("Cannot open %1: permission denied. The device is there, but this "
                            "user may not use it: check that the user is in the group dialout "
                            "(log in again after adding it; \"USB DMX interfaces\" in the README says how).")
                          .replace("%1", textFromUtf8(path)));
        return nullptr;
    }
    UsbAccessReport::opened(path);
    auto fail = [&](const char* format) -> std::unique_ptr<SerialUsbDevice>
    {
        printFailure(format, path);
        ::close(fd);
        return nullptr;
    };

    if (ioctl(fd, TIOCEXCL) == -1)
        return fail("Error setting TIOCEXCL on %s - %s(%d).\n");
    // Opened non-blocking only so that the open cannot hang on the modem lines.
    if (fcntl(fd, F_SETFL, 0) == -1)
        return fail("Error clearing O_NONBLOCK %s - %s(%d).\n");

    termios original{};
    if (tcgetattr(fd, &original) == -1)
        return fail("Error getting tty attributes %s - %s(%d).\n");

    termios options = original;
    cfmakeraw(&options);
    options.c_cc[VMIN] = 0;   // a read returns what is there...
    options.c_cc[VTIME] = 10; // ...or nothing after a second
    cfsetspeed(&options, B57600);
    // CS7 leaves the raw mode's 8 data bits in force (CS8 includes its bit). Even
    // parity, CTS/RTS flow control.
    options.c_cflag |= (CS7 | PARENB | CRTSCTS);
    // The speed needs no driver-specific call here: ftdi_sio takes B57600 from termios.
    if (tcsetattr(fd, TCSANOW, &options) == -1)
        return fail("Error setting tty attributes %s - %s(%d).\n");

    // The line calls below fail on some ttys (a pseudo-terminal has no modem lines);
    // that is only printed.
    int dtr = TIOCM_DTR;
    if (ioctl(fd, TIOCMBIS, &dtr) == -1)
        printFailure("Error asserting DTR %s - %s(%d).\n", path);
    if (ioctl(fd, TIOCMBIC, &dtr) == -1)
        printFailure("Error clearing DTR %s - %s(%d).\n", path);
    int handshake = TIOCM_DTR | TIOCM_RTS | TIOCM_CTS | TIOCM_DSR;
    if (ioctl(fd, TIOCMSET, &handshake) == -1)
        printFailure("Error setting handshake lines %s - %s(%d).\n", path);
    if (ioctl(fd, TIOCMGET, &handshake) == -1)
        printFailure("Error getting handshake lines %s - %s(%d).\n", path);

    // ftdi_sio turns its 16 ms latency timer down to 1 ms for a low-latency port.
    serial_struct serial{};
    if (ioctl(fd, TIOCGSERIAL, &serial) == -1 ||
        (serial.flags |= ASYNC_LOW_LATENCY, ioctl(fd, TIOCSSERIAL, &serial) == -1))
        printFailure("Error setting read latency %s - %s(%d).\n", path);

    return std::unique_ptr<SerialUsbDevice>(new SerialUsbDevice(fd, original));
}

SerialUsbDevice::~SerialUsbDevice()
{
    if (tcdrain(fd) == -1)
    {
        const int error = errno;
        printf("Error waiting for drain - %s(%d).\n", strerror(error), error);
    }
    if (tcsetattr(fd, TCSANOW, &originalAttributes) == -1)
    {
        const int error = errno;
        printf("Error resetting tty attributes - %s(%d).\n", strerror(error), error);
    }
    ::close(fd);
    printf("Serial port closed.\n");
    fflush(stdout);
}

int SerialUsbDevice::write(const uint8_t* data, int length)
{
    const ssize_t n = ::write(fd, data, (size_t)length);
    return n < 0 ? -1 : (int)n;
}

int SerialUsbDevice::bytesWaiting()
{
    int count = 0;
    if (ioctl(fd, FIONREAD, &count) == -1)
        return -1;
    return count;
}

int SerialUsbDevice::read(uint8_t* data, int length)
{
    const ssize_t n = ::read(fd, data, (size_t)length);
    return n < 0 ? -1 : (int)n;
}
