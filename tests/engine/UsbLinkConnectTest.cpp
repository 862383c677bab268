/*
 * Checks how an interface is found, opened and set up, from listing the ttys to a connected
 * handle. The connect task is run directly on the test's thread: it takes paths from the installed
 * discovery, asks each box for its serial number, and sets up the ports of the one it accepts. The
 * handle belongs to the caller and stays open until KillDriver closes it. The serial device is
 * tested on pseudo-terminals, whose master end plays the box. Console text collects across tests,
 * so it is emptied before the part under test.
 */
#include "UsbTestSupport.h"

#include "base/TermMsg.h"
#include "engine/SerialUsbDevice.h"
#include "engine/UsbDeviceDiscovery.h"
#include "engine/UsbLinkConnectTask.h"
#include "support/UsbLinkEmulator.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace
{
// Keeps the status texts in order, so that comparing the whole list also rules out an extra one.
struct StatusLog : UsbLinkConnectTask::Progress
{
    void connectStatus(const juce::String& status) override { statuses.add(status); }
    juce::StringArray statuses;
};
} // namespace

TEST(UsbLinkConnectTest, ConnectsToFirstAndSecondGeneration)
{
    // Between them the two cases cover both generations, with and without footswitch and MIDI, and
    // a search for any serial number (0) as well as for a given one.
    const struct
    {
        const char* name;
        bool mk2;
        uint8_t parameterByte1;
        bool midiWanted;
        int requested;
        // The second byte of the port assignment: 2 with MIDI input, 1 for DMX only.
        uint8_t portByte;
    } cases[] = {
        {"Mk2 with footswitch and MIDI, any serial", true, 111, true, 0, 2},
        {"first generation, requested serial", false, 110, false, 12345, 1},
    };
    for (const auto& c : cases)
    {
        UsbLinkEmulator::Settings settings;
        settings.mk2 = c.mk2;
        settings.parameters = {7, c.parameterByte1, 0, 0, 0};
        UsbLinkEmulator box(settings);
        UsbEmulatorDiscovery found({box.path()});
        takePendingConsoleText();

        UsbHandle handle;
        StatusLog log;
        UsbLinkConnectTask task(c.midiWanted, c.requested, handle);
        task.run(&log);

        EXPECT_FALSE(task.wasNotFound()) << c.name;
        EXPECT_EQ(task.getFoundSerial(), 12345) << c.name;
        EXPECT_EQ(task.hasFootswitch(), c.parameterByte1 == 111) << c.name;
        EXPECT_EQ(task.isSecondGeneration(), c.mk2) << c.name;
        // An assertion, because the next line uses the handle.
        ASSERT_NE(handle, nullptr) << c.name;
        EXPECT_TRUE(handle->isSerial()) << c.name;
        // Comparing the whole list shows that the ports were assigned exactly once.
        EXPECT_EQ(box.portAssignments(), (std::vector<std::vector<uint8_t>>{{1, c.portByte}})) << c.name;
        EXPECT_EQ(box.requestCount(212), 1) << c.name;
        EXPECT_EQ(box.requestCount(3), 1) << c.name;
        EXPECT_EQ(takePendingConsoleText(),
                  "Using serial FTDI driver\nConnected to Torvex DMX USB interface 12345\n")
            << c.name;
        // The status names the serial number only if a particular one was requested.
        const juce::String expectedStatus =
            c.requested != 0 ? "Initialising hardware comms 12345." : "Initialising hardware comms.";
        EXPECT_EQ(log.statuses, juce::StringArray(expectedStatus)) << c.name;
        // Closing also clears the caller's handle, so it can't be used by mistake afterwards.
        KillDriver(handle);
        EXPECT_EQ(handle, nullptr);
    }
}

TEST(UsbLinkConnectTest, SerialZeroIsRejectedAndTheNextDeviceAccepted)
{
    // Any serial number was asked for, but 0 does not count as one. The box is dropped after that
    // single question, before its ports are touched, and the search moves on to the next path.
    UsbLinkEmulator::Settings zero;
    zero.serialBcd = 0;
    UsbLinkEmulator first(zero), second;
    UsbEmulatorDiscovery found({first.path(), second.path()});
    UsbHandle handle;
    UsbLinkConnectTask task(false, 0, handle);
    task.run();
    EXPECT_EQ(task.getFoundSerial(), 12345);
    EXPECT_EQ(first.requestCount(10), 1);
    EXPECT_EQ(first.requestCount(135), 0);
    EXPECT_EQ(second.requestCount(135), 1);
}

TEST(UsbLinkConnectTest, FindsTheFtdiTtysInSysfs)
{
    namespace fs = std::filesystem;
    // The random part of the name keeps test runs at the same time out of each other's folders.
    const fs::path root = fs::temp_directory_path() / ("ombra-tty-" + juce::Uuid().toString().toStdString());
    const fs::path drivers = root / "drivers";
    fs::create_directories(drivers / "ftdi_sio");
    fs::create_directories(drivers / "cp210x");
    // Builds the part of sysfs the scan looks at: device/driver is a link whose target is named
    // after the driver. A null driver leaves the link out, as for a device without one.
    auto addTty = [&](const std::string& name, const char* driver)
    {
        fs::create_directories(root / "tty" / name / "device");
        if (driver != nullptr)
            fs::create_directory_symlink(drivers / driver, root / "tty" / name / "device" / "driver");
    };
    // The names are added out of order, and the result must be sorted by number. Sorted as text,
    // ttyUSB10 would come before ttyUSB2.
    addTty("ttyUSB10", "ftdi_sio");
    addTty("ttyUSB2", "ftdi_sio");
    addTty("ttyUSB0", "ftdi_sio");
    addTty("ttyUSB1", "cp210x");
    addTty("ttyUSB3", nullptr);
    // The right driver is not enough: this name lacks the ttyUSB prefix, and the next one has no
    // number after it.
    addTty("ttyS0", "ftdi_sio");
    addTty("ttyUSBx", "ftdi_sio");

    EXPECT_EQ(SystemUsbDiscovery::scanTtys((root / "tty").string(), "/dev"),
              (std::vector<std::string>{"/dev/ttyUSB0", "/dev/ttyUSB2", "/dev/ttyUSB10"}));
    // A missing folder gives an empty list instead of an exception.
    EXPECT_TRUE(SystemUsbDiscovery::scanTtys((root / "none").string(), "/dev").empty());
    fs::remove_all(root);
}

// The line settings while open, and the tty's own settings back after closing.
TEST(UsbLinkConnectTest, SerialPortSettingsAndTheirRestoring)
{
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const std::string path = ptsname(master);
    // A second descriptor on the same tty lets the test read the settings while the device is open
    // and after it has closed.
    const int keep = ::open(path.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(keep, 0);
    termios before{};
    ASSERT_EQ(tcgetattr(keep, &before), 0);
    // The starting values differ from those the device sets, otherwise their restoring could not
    // be seen.
    cfsetspeed(&before, B9600);
    before.c_cflag &= ~(tcflag_t)(PARENB | CRTSCTS);
    ASSERT_EQ(tcsetattr(keep, TCSANOW, &before), 0);

    {
        // The device lives only within this block; leaving it closes the port and puts the old
        // settings back.
        auto device = SerialUsbDevice::open(path);
        ASSERT_NE(device, nullptr);
        termios now{};
        ASSERT_EQ(tcgetattr(keep, &now), 0);
        EXPECT_EQ(cfgetospeed(&now), (speed_t)B57600);
        EXPECT_EQ(now.c_cflag & CSIZE, (tcflag_t)CS8);
        // (A pseudo-terminal keeps no parity setting, so even parity is not seen here.)
        EXPECT_NE(now.c_cflag & CRTSCTS, 0u);
        // With VMIN 0 and VTIME 10 a read returns as soon as there are bytes, or empty-handed
        // after one second (ten tenths), so a silent box can't block it for good.
        EXPECT_EQ(now.c_cc[VMIN], 0);
        EXPECT_EQ(now.c_cc[VTIME], 10);
        // In canonical mode the tty would hold input back until a line end, which these binary
        // messages don't have.
        EXPECT_EQ(now.c_lflag & ICANON, 0u);

        const std::vector<uint8_t> ping{0x7E, 198, 0, 0, 0xE7};
        int written = 0;
        EXPECT_EQ(device->write(ping.data(), 5), 5);
        uint8_t got[5] = {};
        EXPECT_EQ(::read(master, got, 5), 5);
        // The bytes must come out unchanged, including the zeros.
        EXPECT_EQ(std::vector<uint8_t>(got, got + 5), ping);
        (void)written;
    }
    termios after{};
    ASSERT_EQ(tcgetattr(keep, &after), 0);
    EXPECT_EQ(cfgetospeed(&after), (speed_t)B9600);
    EXPECT_EQ(after.c_cflag & PARENB, 0u);
    ::close(keep);
    ::close(master);
}

TEST(UsbLinkConnectTest, OpeningAMissingTtyFails)
{
    takePendingConsoleText();
    EXPECT_EQ(SerialUsbDevice::open("/dev/ombra-no-such-tty"), nullptr);
    EXPECT_FALSE(takePendingConsoleText().contains("permission")); // missing is not refused
}

// A tty that exists but this user may not open: the console names it and the group.
TEST(UsbLinkConnectTest, ATtyThatMayNotBeOpenedIsReportedOnceWithWhatToCheck)
{
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const std::string path = ptsname(master);
    // Root opens anything: it gives up its rights for the attempts instead.
    const bool root = geteuid() == 0;
    // Only the effective user changes, so root can take its rights back. For an ordinary user,
    // mode 0 shuts out even the owner.
    if (root)
        ASSERT_EQ(seteuid(65534), 0);
    else
        ASSERT_EQ(chmod(path.c_str(), 0), 0);
    takePendingConsoleText();
    // The console is emptied after each attempt, so the lines of the first and the second can be
    // told apart.
    const auto first = SerialUsbDevice::open(path);
    const auto firstLines = takePendingConsoleText();
    const auto again = SerialUsbDevice::open(path);
    const auto againLines = takePendingConsoleText();
    // The rights return before the results are checked, so that later tests don't run without
    // them.
    if (root)
        ASSERT_EQ(seteuid(0), 0);
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(again, nullptr);
    EXPECT_TRUE(firstLines.contains("Cannot open " + juce::String(path) + ": permission denied"))
        << firstLines;
    EXPECT_TRUE(firstLines.contains("group dialout")) << firstLines;
    EXPECT_FALSE(againLines.contains(juce::String(path))) << againLines; // the retry loop says it once

    if (!root)
        ASSERT_EQ(chmod(path.c_str(), 0600), 0);
    // With access restored the same path opens, so the earlier failures came from the permissions
    // alone.
    EXPECT_NE(SerialUsbDevice::open(path), nullptr);
    ::close(master);
}
