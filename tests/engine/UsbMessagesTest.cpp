/*
 * Checks the byte format spoken with the box, first the messages built for it, then the parsing of
 * its replies, then the result of a write. A message is 0x7E, a label, the data length with its
 * low byte first, the data and 0xE7, so it is five bytes longer than its data. ReceiveData moves
 * waiting bytes from the device into that device's own queue and then looks only at the message in
 * front. It returns the data length, or -1 if the wanted message isn't there, in which case an
 * incomplete one stays queued for the next call. A fake device supplies the bytes and records how
 * they are read.
 */
#include "UsbTestSupport.h"

#include "engine/UsbMessages.h"

#include <gtest/gtest.h>

using Bytes = std::vector<uint8_t>;

TEST(UsbMessagesTest, FixedMessagesAreByteForByte)
{
    // Numbers travel with their low byte first. Reading 0x100 bytes at 0x12345678 carries 6 data
    // bytes: 78 56 34 12 for the address, then 00 01 for the size. The commands spell their four
    // letters in ASCII, and an erase adds a two-byte number, 0x0102 becoming 02 01.
    const struct
    {
        const char* name;
        Bytes message;
        Bytes expected;
    } cases[] = {
        {"parameters request", UsbMessages::parametersRequest(), {0x7E, 0x03, 0x02, 0x00, 0x00, 0x00, 0xE7}},
        {"serial-number request",
         UsbMessages::serialNumberRequest(),
         {0x7E, 0x0A, 0x02, 0x00, 0x00, 0x00, 0xE7}},
        {"status request", UsbMessages::statusRequest(), {0x7E, 0xC6, 0x00, 0x00, 0xE7}},
        {"port-assignment query", UsbMessages::portQuery(), {0x7E, 0xD4, 0x00, 0x00, 0xE7}},
        {"STOP", UsbMessages::showCommand("STOP"), {0x7E, 0x8A, 0x04, 0x00, 0x53, 0x54, 0x4F, 0x50, 0xE7}},
        {"STAR", UsbMessages::showCommand("STAR"), {0x7E, 0x8A, 0x04, 0x00, 0x53, 0x54, 0x41, 0x52, 0xE7}},
        {"ports, MIDI in", UsbMessages::portAssignment(true), {0x7E, 0x87, 0x02, 0x00, 0x01, 0x02, 0xE7}},
        {"ports, DMX only", UsbMessages::portAssignment(false), {0x7E, 0x87, 0x02, 0x00, 0x01, 0x01, 0xE7}},
        {"memory read 142 at 0",
         UsbMessages::memoryRead(0, 142),
         {0x7E, 0xCF, 0x06, 0x00, 0, 0, 0, 0, 142, 0, 0xE7}},
        {"memory read 0x100 at 0x12345678",
         UsbMessages::memoryRead(0x12345678, 0x100),
         {0x7E, 0xCF, 0x06, 0x00, 0x78, 0x56, 0x34, 0x12, 0x00, 0x01, 0xE7}},
        {"ERAS block 0x0102",
         UsbMessages::eraseCommand("ERAS", 0x0102),
         {0x7E, 0x8A, 0x06, 0x00, 'E', 'R', 'A', 'S', 0x02, 0x01, 0xE7}},
        {"ERSE sector 0",
         UsbMessages::eraseCommand("ERSE", 0),
         {0x7E, 0x8A, 0x06, 0x00, 'E', 'R', 'S', 'E', 0, 0, 0xE7}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.message, c.expected) << c.name;
}

TEST(UsbMessagesTest, DmxFramesAre518BytesWithStartCodeZero)
{
    Bytes universe(512);
    for (int i = 0; i < 512; ++i)
        universe[(size_t)i] = (uint8_t)(i * 7);
    // The port shows only in the label; the rest of the message is the same for both.
    for (auto [port, label] : {std::pair{1, 0x06}, std::pair{2, 0xA3}})
    {
        const Bytes m = UsbMessages::dmxFrame(port, universe.data());
        // 4 bytes of head, the start code, 512 channels and the end byte make 518.
        ASSERT_EQ(m.size(), 518u);
        // The length counts the start code too: 513 is 0x0201, sent as 01 02. The fifth byte is
        // the start code itself.
        EXPECT_EQ(Bytes(m.begin(), m.begin() + 5), (Bytes{0x7E, (uint8_t)label, 0x01, 0x02, 0x00}));
        EXPECT_EQ(Bytes(m.begin() + 5, m.begin() + 517), universe);
        EXPECT_EQ(m.back(), 0xE7);
    }
}

TEST(UsbMessagesTest, WriteCommandCarriesOffsetAndPage)
{
    Bytes page(256);
    for (int i = 0; i < 256; ++i)
        page[(size_t)i] = (uint8_t)(255 - i);
    const Bytes m = UsbMessages::writeCommand(0x00010200, page.data());
    // The data is 4 letters, 4 bytes of offset and 256 of page, 264 in all, which is the 08 01 in
    // the head. The other 5 bytes are the framing.
    ASSERT_EQ(m.size(), 264u + 5);
    EXPECT_EQ(Bytes(m.begin(), m.begin() + 12),
              (Bytes{0x7E, 0x8A, 0x08, 0x01, 'W', 'R', 'I', 'T', 0x00, 0x02, 0x01, 0x00}));
    // The page starts after 4 bytes of head and 8 of command and offset.
    EXPECT_EQ(Bytes(m.begin() + 12, m.begin() + 268), page);
    EXPECT_EQ(m.back(), 0xE7);
}

TEST(UsbMessagesTest, SerialNumberIsTheHexDigitsReadAsDecimal)
{
    // Each hex digit is taken as a decimal one, so 0x10 means 10, not 16. Reading from the top,
    // the first digit above 9 ends the number: 0x12A45 gives 12, and 0xABCD gives 0 as it has no
    // decimal digit before the A.
    const struct
    {
        uint32_t reply;
        int serial;
    } cases[] = {
        {0x12345, 12345},
        {0x00000001, 1},
        {0x99999999, 99999999},
        {0x1234ABCD, 1234},
        {0x12A45, 12},
        {0xABCD, 0},
        {0, 0},
        {0x10, 10},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UsbMessages::serialFromBcd(c.reply), c.serial) << std::hex << c.reply;
}

// ---------------------------------------------------------------------------------------------
// Receiving

struct ReceiveCase
{
    const char* name;
    Bytes arrived;
    // The label and length the caller asks for; both must match the message in front.
    int label;
    int length;
    // The number of data bytes, or -1. A reply without data gives 0, which is a success.
    int result;
    Bytes data;
    Bytes left; // the receive queue afterwards
};

TEST(UsbMessagesTest, ReceiveDataTakesOnlyTheWantedMessageAtTheFront)
{
    // The footswitch value 0xC000 also travels low byte first, as 00 C0.
    const Bytes footswitch{0x7E, 64, 2, 0, 0x00, 0xC0, 0xE7};
    const Bytes midi{0x7E, 139, 1, 0, 0x90, 0xE7};
    Bytes footThenMidi = footswitch;
    footThenMidi.insert(footThenMidi.end(), midi.begin(), midi.end());
    // A call deals with one message at most: after discarding an unwanted one it returns -1, even
    // if the right one follows. With a length of 4 a whole message has 9 bytes, so 8 are kept
    // until the end byte comes. Label 0x103 ends in the byte 3, but is compared in full and so
    // doesn't match a 3.
    const ReceiveCase cases[] = {
        {"wanted message", {0x7E, 3, 5, 0, 1, 111, 3, 4, 5, 0xE7}, 3, 5, 5, {1, 111, 3, 4, 5}, {}},
        {"noise before the start byte dropped",
         {0x11, 0xE7, 0x22, 0x7E, 139, 1, 0, 0x45, 0xE7},
         139,
         1,
         1,
         {0x45},
         {}},
        {"other length discarded up to the next start byte",
         {0x7E, 3, 4, 0, 1, 2, 3, 4, 0xE7, 0x7E, 3, 5, 0, 9, 9, 9, 9, 9, 0xE7},
         3,
         5,
         -1,
         {},
         {0x7E, 3, 5, 0, 9, 9, 9, 9, 9, 0xE7}},
        {"a MIDI poll discards a footswitch message at the front", footThenMidi, 139, 1, -1, {}, midi},
        {"exactly length + 4 bytes waits",
         {0x7E, 10, 4, 0, 1, 2, 3, 4},
         10,
         4,
         -1,
         {},
         {0x7E, 10, 4, 0, 1, 2, 3, 4}},
        {"missing end byte discarded", {0x7E, 139, 1, 0, 0x45, 0x00}, 139, 1, -1, {}, {}},
        {"label above 255 never matches", {0x7E, 0x03, 0, 0, 0xE7}, 0x103, 0, -1, {}, {}},
        {"zero-length reply", {0x7E, 212, 0, 0, 0xE7}, 212, 0, 0, {}, {}},
        {"nothing but noise", {1, 2, 3}, 3, 5, -1, {}, {}},
    };
    for (const auto& c : cases)
    {
        // A new device for each case, so that no bytes are left over from the one before.
        FakeUsbDevice device;
        device.arrive(c.arrived);
        // At least one byte, so that a wanted length of 0 still comes with a usable buffer.
        Bytes buffer((size_t)std::max(c.length, 1), 0xAA);
        EXPECT_EQ(ReceiveData(&device, c.label, buffer.data(), c.length), c.result) << c.name;
        if (c.result >= 0)
            EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + c.result), c.data) << c.name;
        EXPECT_EQ(device.receiveQueue().contents(), c.left) << c.name;
    }
}

TEST(UsbMessagesTest, AReplyInTwoPartsIsKeptUntilWhole)
{
    FakeUsbDevice device;
    uint8_t data[4] = {};
    device.arrive({0x7E, 10, 4, 0, 0x45});
    EXPECT_EQ(ReceiveData(&device, 10, data, 4), -1);
    // The first call has moved the bytes into the queue and must not drop them: 5 of the 9 are
    // there, and the data has only begun.
    EXPECT_EQ(device.receiveQueue().size(), 5u);
    device.arrive({0x23, 0x01, 0x00, 0xE7});
    EXPECT_EQ(ReceiveData(&device, 10, data, 4), 4);
    EXPECT_EQ(Bytes(data, data + 4), (Bytes{0x45, 0x23, 0x01, 0x00}));
    EXPECT_EQ(device.receiveQueue().size(), 0u);
}

TEST(UsbMessagesTest, MoreThan600BytesWaitingAreReadInChunksBeforeParsing)
{
    FakeUsbDevice device;
    // 130 MIDI messages of 6 bytes: 780 bytes.
    for (int i = 0; i < 130; ++i)
        device.arrive({0x7E, 139, 1, 0, (uint8_t)i, 0xE7});
    uint8_t byte = 0;
    // This one call fetches all 780 bytes, in reads of 600 and 180, but hands out only the first
    // message. The other 774 bytes stay in the queue.
    ASSERT_EQ(ReceiveData(&device, 139, &byte, 1), 1);
    EXPECT_EQ(byte, 0);
    EXPECT_EQ(device.readSizes, (std::vector<int>{600, 180}));
    EXPECT_EQ(device.receiveQueue().size(), 780u - 6u);
    for (int i = 1; i < 130; ++i)
    {
        // No more bytes arrive, so these messages come from the queue, one per call and in order.
        ASSERT_EQ(ReceiveData(&device, 139, &byte, 1), 1);
        EXPECT_EQ(byte, i);
    }
}

TEST(UsbMessagesTest, NullHandleReceivesNothing)
{
    uint8_t byte = 0;
    EXPECT_EQ(ReceiveData(nullptr, 139, &byte, 1), -1);
}

// Each interface keeps its own queue: a reply still arriving from one interface is
// not cut up by a poll of another.
TEST(UsbMessagesTest, TwoInterfacesDoNotShareTheirBytes)
{
    FakeUsbDevice first, second;
    uint8_t data[4] = {};
    first.arrive({0x7E, 10, 4, 0, 0x45});
    EXPECT_EQ(ReceiveData(&first, 10, data, 4), -1);

    // This message arrives while the first interface's reply is half complete. In a shared queue
    // it would land between the two parts of that reply.
    second.arrive({0x7E, 139, 1, 0, 0x90, 0xE7});
    uint8_t midi = 0;
    EXPECT_EQ(ReceiveData(&second, 139, &midi, 1), 1);
    EXPECT_EQ(midi, 0x90);

    first.arrive({0x23, 0x01, 0x00, 0xE7});
    EXPECT_EQ(ReceiveData(&first, 10, data, 4), 4);
    EXPECT_EQ(Bytes(data, data + 4), (Bytes{0x45, 0x23, 0x01, 0x00}));
}

TEST(UsbMessagesTest, WriteStatusTellsAShortOrFailedWrite)
{
    // The message has 7 bytes, so a limit of 3 makes the write a short one: 3 are reported as
    // written, with the same status 4 as an outright error.
    const Bytes message = UsbMessages::parametersRequest();
    const struct
    {
        const char* name;
        // The most bytes the device takes per write; -1 sets no limit.
        int limit;
        bool fails;
        int status;
        int written;
    } cases[] = {
        {"whole", -1, false, 0, 7},
        {"short", 3, false, 4, 3},
        {"nothing taken", 0, false, 4, 0},
        {"error", -1, true, 4, 0},
    };
    for (const auto& c : cases)
    {
        FakeUsbDevice device;
        device.writeLimit = c.limit;
        device.writeFails = c.fails;
        // Starts at a value no case expects, so FtWrite has to set it even when it fails.
        int written = -1;
        EXPECT_EQ(FtWrite(&device, message.data(), (int)message.size(), written), c.status) << c.name;
        EXPECT_EQ(written, c.written) << c.name;
        // sendMessage reduces the status to yes or no, and a short write counts as no.
        EXPECT_EQ(sendMessage(&device, message), c.status == 0) << c.name;
    }
    int written = -1;
    // Without a device the write fails, and the count is still set, to 0.
    EXPECT_NE(FtWrite(nullptr, message.data(), (int)message.size(), written), 0);
    EXPECT_EQ(written, 0);
}
