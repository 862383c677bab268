/*
 * Runs the DMX driver against an emulated box and compares what the box received, or what the
 * input sink was given, with exact values. The driver connects while it is being constructed, so
 * the emulator and the discovery that leads to it must exist before the driver does. Frames and
 * commands then travel from driver to box, while footswitch and MIDI input travels back and
 * reaches the sink only when a test polls for it. The box works at its own pace, so tests wait for
 * a condition before they compare, and sleep briefly where nothing more may arrive. The
 * show-memory tests share a fixture with an already connected box.
 */
#include "UsbTestSupport.h"

#include "base/KeyPressText.h"
#include "base/TermMsg.h"
#include "engine/DmxUsbLinkComms.h"
#include "engine/UsbMessages.h"
#include "support/ScriptedPrompts.h"
#include "support/UsbLinkEmulator.h"

#include <gtest/gtest.h>

#include <chrono>

using Bytes = std::vector<uint8_t>;

namespace
{
// A frame whose universe u (1..8) holds u * 16 + channel % 16 in every channel.
std::array<uint8_t, 4096> markedFrame()
{
    // The high half of a byte names the universe and the low half follows the channel. Universe 2,
    // channel 5 lies at index 517 and holds 2 * 16 + 5 = 37. The largest value, 8 * 16 + 15 = 143,
    // still fits a byte.
    std::array<uint8_t, 4096> frame{};
    for (int u = 1; u <= 8; ++u)
        for (int c = 0; c < 512; ++c)
            frame[(size_t)((u - 1) * 512 + c)] = (uint8_t)(u * 16 + c % 16);
    return frame;
}

// The expected message body: a start code of 0, then the 512 marked channels, so 513 bytes in all.
// It must use the same formula as markedFrame().
Bytes universeMessageData(int universe)
{
    Bytes data{0};
    for (int c = 0; c < 512; ++c)
        data.push_back((uint8_t)(universe * 16 + c % 16));
    return data;
}

// A box behind a driver.
struct Connected
{
    // The driver is not handed the box or its path. It finds the box through the discovery object
    // during its own construction.
    explicit Connected(UsbLinkEmulator::Settings settings = {}, int mask = 0x03, bool midi = false)
        : box(settings), found({box.path()}), driver(mask, 0, midi)
    {
    }
    // The order of these members matters: they are built from top to bottom, so the prompts, box
    // and discovery are in place when the driver connects, and the driver is destroyed before
    // them.
    ScriptedPrompts prompts;
    UsbLinkEmulator box;
    UsbEmulatorDiscovery found;
    DmxUsbLinkComms driver;
};
} // namespace

TEST(UsbDriverTest, UniverseMaskPicksThePorts)
{
    // Bit u - 1 of the mask stands for universe u, and the lowest set bits win. Mask 0x06 gives
    // universes 2 and 3; 0x07 has three bits set, and universe 3 gets no port. A first-generation
    // box has one port, so of 0x03 only universe 1 is sent.
    const struct
    {
        bool mk2;
        int mask;
        int port1;
        int port2; // 0: nothing to port 2
    } cases[] = {{true, 0x06, 2, 3}, {true, 0x07, 1, 2}, {false, 0x03, 1, 0}, {true, 0x80, 8, 0}};
    const auto frame = markedFrame();
    for (const auto& c : cases)
    {
        UsbLinkEmulator::Settings settings;
        settings.mk2 = c.mk2;
        Connected link(settings, c.mask);
        ASSERT_TRUE(link.driver.isConnected());
        EXPECT_EQ(link.driver.isSecondGeneration(), c.mk2);
        // A connection that succeeds puts up no message box.
        EXPECT_EQ(link.prompts.count(), 0u);

        link.driver.handFrame(frame.data());
        ASSERT_TRUE(UsbLinkEmulator::waitFor([&] { return link.box.frameCount(1) == 1; })) << c.mask;
        if (c.port2 != 0)
            ASSERT_TRUE(UsbLinkEmulator::waitFor([&] { return link.box.frameCount(2) == 1; })) << c.mask;
        EXPECT_EQ(link.box.latestFrame(1), universeMessageData(c.port1)) << c.mask;
        if (c.port2 != 0)
            EXPECT_EQ(link.box.latestFrame(2), universeMessageData(c.port2)) << c.mask;

        // Each frame handed over goes out once.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // A repeated frame would have raised the count during the pause. Where one universe is
        // sent, port 2 must have stayed at 0.
        EXPECT_EQ(link.box.frameCount(1), 1) << c.mask;
        EXPECT_EQ(link.box.frameCount(2), c.port2 != 0 ? 1 : 0) << c.mask;
    }
}

TEST(UsbDriverTest, FootswitchPressesBecomeKeyEvents)
{
    UsbLinkEmulator::Settings settings;
    // The value 111 in the second parameter byte is what makes the driver report a footswitch.
    settings.parameters = {0, 111, 0, 0, 0};
    Connected link(settings);
    ASSERT_TRUE(link.driver.hasFootswitch());

    const struct
    {
        // The top bit marks a press and the next bit picks the key: 0xC000 has both and gives F1,
        // 0x8000 only the top one and gives F2. 0x4000 lacks the top bit and queues nothing, and
        // 0xFFFF shows that the lower bits don't matter.
        uint16_t value;
        const char* key; // nullptr: nothing queued
    } cases[] = {{0xC000, "F1"}, {0x8000, "F2"}, {0x4000, nullptr}, {0xFFFF, "F1"}, {0x0000, nullptr}};
    for (const auto& c : cases)
    {
        RecordingInputSink sink;
        link.box.injectFootswitch(c.value);
        // The polling stops as soon as a key arrives, so the long limit costs time only on
        // failure. Where no key is expected the whole limit is waited out, hence the short one.
        const bool queued = UsbLinkEmulator::waitFor(
            [&]
            {
                link.driver.processFswData(&sink);
                return !sink.keys.empty();
            },
            c.key != nullptr ? 20000 : 150);
        EXPECT_EQ(queued, c.key != nullptr) << std::hex << c.value;
        if (c.key == nullptr)
            continue;
        // One injected message must give one key event. The assertion also guards the access to
        // the first element below.
        ASSERT_EQ(sink.keys.size(), 1u) << std::hex << c.value;
        // The second character of the name picks the key, and F2 is the code after F1. Both are
        // expected with the Ctrl modifier.
        const TalvoKeyPress expected{c.key[1] == '1' ? TalvoKeys::F1Key : TalvoKeys::F1Key + 1,
                                     TalvoKeys::ctrlModifier, 0};
        EXPECT_EQ(sink.keys[0].key, expected) << std::hex << c.value;
        EXPECT_TRUE(sink.keys[0].pressed);
    }
}

TEST(UsbDriverTest, MidiInputReachesTheSinkWithTheFrameTime)
{
    Connected link({}, 0x03, true);
    ASSERT_TRUE(link.driver.isSecondGeneration());
    // The second byte is 2 because MIDI was asked for; a DMX-only connection sends 1 there.
    EXPECT_EQ(link.box.portAssignments(), (std::vector<Bytes>{{1, 2}}));
    RecordingInputSink sink;
    link.box.injectMidi({0x90, 0x3C, 0x40, 0xB0, 0x07, 0x7F});
    ASSERT_TRUE(UsbLinkEmulator::waitFor(
        [&]
        {
            // The time goes in as microseconds and comes out as seconds, 2500000 becoming 2.5.
            // Each poll passes the same value, so it doesn't matter which one delivers the
            // message.
            link.driver.readMidiData(2500000, &sink);
            return sink.midi.size() >= 2;
        }));
    EXPECT_EQ(sink.midi, (std::vector<Bytes>{{0x90, 0x3C, 0x40}, {0xB0, 0x07, 0x7F}}));
    EXPECT_DOUBLE_EQ(sink.times[0], 2.5);
}

// The engine polls once a frame, and a poll takes what has come so far, at most 600
// bytes: a note-on cut in two by a poll arrives whole, never as a note-off with 0.
TEST(UsbDriverTest, AMessageCutByAPollArrivesWhole)
{
    Connected link({}, 0x03, true);
    ASSERT_TRUE(link.driver.isSecondGeneration());
    // Returns once at least the wanted number of messages has come. The comparisons after each
    // call catch any surplus.
    const auto pollUntil = [&](RecordingInputSink& sink, size_t count)
    {
        return UsbLinkEmulator::waitFor(
            [&]
            {
                link.driver.readMidiData(1000000, &sink);
                return sink.midiCount() >= count;
            });
    };

    // The poll ends inside the message: a real-time byte sent after the first part
    // shows when a poll has taken it.
    for (const Bytes& message : {Bytes{0x90, 0x3C, 0x7F}, Bytes{0xB0, 0x07, 0x64}})
        for (size_t cut = 1; cut < message.size(); ++cut)
        {
            // With the note-on and a cut of 1, the box sends 90 F8 first and 3C 7F afterwards.
            SCOPED_TRACE(testing::Message() << std::hex << (int)message[0] << " cut after " << cut);
            RecordingInputSink sink;
            Bytes first(message.begin(), message.begin() + (long)cut);
            first.push_back(0xF8);
            link.box.injectMidi(first);
            ASSERT_TRUE(pollUntil(sink, 1));
            // The real-time byte is passed on at once, although it came in the middle of a
            // message. The unfinished part must not show up yet.
            EXPECT_EQ(sink.midi, (std::vector<Bytes>{{0xF8}}));
            link.box.injectMidi(Bytes(message.begin() + (long)cut, message.end()));
            ASSERT_TRUE(pollUntil(sink, 2));
            // The real-time byte has neither ended nor altered the message around it.
            EXPECT_EQ(sink.midi, (std::vector<Bytes>{{0xF8}, message}));
        }

    // A stream longer than a poll takes: a clock byte, then 250 note-ons, so that the
    // 600th byte is the middle of the 200th note-on when all have come at once.
    Bytes stream{0xF8};
    for (int i = 0; i < 250; ++i)
        stream.insert(stream.end(), {0x90, 0x3C, 0x7F});
    // The stream has 1 + 250 * 3 = 751 bytes, so one poll can't take it all and the parser must
    // carry its state into the next.
    RecordingInputSink sink;
    link.box.injectMidi(stream);
    ASSERT_TRUE(pollUntil(sink, 251));
    std::vector<Bytes> expected{{0xF8}};
    expected.insert(expected.end(), 250, Bytes{0x90, 0x3C, 0x7F});
    EXPECT_EQ(sink.midi, expected);
}

TEST(UsbDriverTest, FirstGenerationHasNoMidiNorShowMemory)
{
    UsbLinkEmulator::Settings settings;
    settings.mk2 = false;
    Connected link(settings);
    ASSERT_TRUE(link.driver.isConnected());
    RecordingInputSink sink;
    link.box.injectMidi({0x90, 0x3C, 0x40});
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    link.driver.readMidiData(0, &sink);
    EXPECT_TRUE(sink.midi.empty());

    // The outputs start with recognisable values, so the checks further down show that a refused
    // call leaves size and offset as they were.
    Link2ShowHeader header;
    uint32_t size = 7;
    bool busy = true;
    int offset = 0;
    juce::MemoryBlock image(300, true);
    std::array<uint8_t, 5> parameters{};
    EXPECT_FALSE(link.driver.getCurrentShowHeader(header));
    EXPECT_FALSE(link.driver.showQuery(size, busy));
    EXPECT_FALSE(link.driver.writeShowData(offset, image));
    EXPECT_FALSE(link.driver.readParameters(parameters));
    EXPECT_FALSE(link.driver.eraseBlock(0));
    EXPECT_FALSE(link.driver.startShow());
    EXPECT_EQ(size, 7u);
    EXPECT_EQ(offset, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // These labels are the status query, the memory read and the show commands. None may reach the
    // box, so the calls must fail before sending. Label 3 isn't counted because connecting sends
    // it too.
    EXPECT_EQ(link.box.requestCount(198) + link.box.requestCount(207) + link.box.requestCount(138), 0);
}

// ---------------------------------------------------------------------------------------------
// Show memory

class UsbShowMemoryTest : public ::testing::Test
{
protected:
    // The five parameter bytes all differ, so a reply in the wrong order would be noticed.
    static UsbLinkEmulator::Settings settings()
    {
        UsbLinkEmulator::Settings s;
        s.capacity = 0x200000;
        s.busyQueries = 2;
        s.parameters = {1, 2, 3, 4, 5};
        return s;
    }
    // GoogleTest builds a new fixture for each test, so each starts with its own box, driver and
    // request counts.
    Connected link{settings()};
};

TEST_F(UsbShowMemoryTest, StatusAndParameters)
{
    // Both values start out different from the expected answer, so the query has to set them.
    uint32_t size = 0;
    bool busy = true;
    ASSERT_TRUE(link.driver.showQuery(size, busy));
    EXPECT_EQ(size, 0x200000u);
    EXPECT_FALSE(busy);
    link.box.setAlwaysBusy(true);
    ASSERT_TRUE(link.driver.showQuery(size, busy));
    EXPECT_TRUE(busy);

    std::array<uint8_t, 5> parameters{};
    ASSERT_TRUE(link.driver.readParameters(parameters));
    EXPECT_EQ(parameters, (std::array<uint8_t, 5>{1, 2, 3, 4, 5}));
}

TEST_F(UsbShowMemoryTest, HeaderReadTakesTheFirst142Bytes)
{
    Bytes stored(256);
    for (int i = 0; i < 256; ++i)
        stored[(size_t)i] = (uint8_t)(i + 1);
    link.box.setMemory(0, stored);
    Link2ShowHeader header;
    // The filler shows that the driver itself clears the rest of the header: byte 141 must become
    // 142, and byte 142 must become 0 rather than the stored 143 or the filler.
    header.bytes.fill(0xEE);
    ASSERT_TRUE(link.driver.getCurrentShowHeader(header));
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(header.bytes[(size_t)i], i < 142 ? i + 1 : 0) << i;

    // Only the first 256 bytes were stored, so this page reads as erased memory, 0xFF throughout.
    Bytes page(256);
    ASSERT_TRUE(link.driver.readMemory(256, 256, page.data()));
    EXPECT_EQ(page, Bytes(256, 0xFF));
}

TEST_F(UsbShowMemoryTest, ImageIsWrittenPageByPage)
{
    // The offset moves on by 256 per page and becomes -1 after the last one. An image of 556 bytes
    // needs pages at 0, 256 and 512; one of exactly 512 bytes needs two, with no empty third page.
    const struct
    {
        size_t size;
        std::vector<int> offsets; // offset after each call
    } cases[] = {{256 + 300, {256, 512, -1}}, {512, {256, -1}}, {100, {-1}}};
    for (const auto& c : cases)
    {
        // Memory starts as 0x00, so that padding of 0xFF can be told from bytes that were not
        // written.
        link.box.setMemory(0, Bytes(1024, 0x00));
        juce::MemoryBlock image(c.size);
        for (size_t i = 0; i < c.size; ++i)
            static_cast<uint8_t*>(image.getData())[i] = (uint8_t)(i * 3 + 1);
        const size_t writesBefore = link.box.commands().size();

        int offset = 0;
        std::vector<int> offsets;
        while (offset != -1)
        {
            ASSERT_TRUE(link.driver.writeShowData(offset, image)) << c.size;
            offsets.push_back(offset);
        }
        EXPECT_EQ(offsets, c.offsets) << c.size;
        // Each call sends a single command, its page write, and no erase in between.
        EXPECT_EQ(link.box.commands().size() - writesBefore, c.offsets.size()) << c.size;

        // This is a number of bytes, not of pages: 3 * 256 = 768 for the first case. Bytes 556 to
        // 767 must then be padding.
        const size_t pages = c.offsets.size() * 256;
        const Bytes memory = link.box.memory(0, (uint32_t)pages);
        for (size_t i = 0; i < pages; ++i)
        {
            const uint8_t expected = i < c.size ? (uint8_t)(i * 3 + 1) : 0xFF;
            ASSERT_EQ(memory[i], expected) << c.size << " at " << i;
        }
        EXPECT_EQ(link.box.memory((uint32_t)pages, 1)[0], 0x00) << "nothing beyond the last page";
    }
}

TEST_F(UsbShowMemoryTest, ABoxThatStaysBusyFailsThePage)
{
    link.box.setAlwaysBusy(true);
    juce::MemoryBlock image(600, true);
    // Starts at the second page, so an offset that was reset or moved on would differ from 256
    // afterwards.
    int offset = 256;
    EXPECT_FALSE(link.driver.writeShowData(offset, image));
    EXPECT_EQ(offset, 256);
    // The driver asks for the status many times before it gives up on the page.
    EXPECT_GE(link.box.requestCount(198), 100);
}

TEST_F(UsbShowMemoryTest, ASilentBoxFailsEveryReply)
{
    // The fixture has already connected, so the silence affects only the requests below.
    link.box.setSilent(true);
    uint32_t size = 5;
    bool busy = false;
    EXPECT_FALSE(link.driver.showQuery(size, busy));
    EXPECT_EQ(size, 5u);
    Link2ShowHeader header;
    // A failed read leaves the header alone, unlike a successful one, which also clears its tail.
    const auto before = header.bytes;
    EXPECT_FALSE(link.driver.getCurrentShowHeader(header));
    EXPECT_EQ(header.bytes, before);
}

TEST_F(UsbShowMemoryTest, CommandsReachTheBox)
{
    // Zeros make the erased ranges visible. Sector 0 is the first 4096 bytes, and block 1 starts
    // at 0x10000, so the byte at 4096 must survive both erases.
    link.box.setMemory(0, Bytes(8192, 0x00));
    link.box.setMemory(0x10000, Bytes(16, 0x00));
    EXPECT_TRUE(link.driver.stopShow());
    EXPECT_TRUE(link.driver.eraseSector(0));
    EXPECT_TRUE(link.driver.eraseBlock(1));
    EXPECT_TRUE(link.driver.startShow());
    // A command call can return before the box has handled the message, so wait for all four.
    ASSERT_TRUE(UsbLinkEmulator::waitFor([&] { return link.box.commands().size() == 4; }));
    EXPECT_EQ(link.box.commands(), (std::vector<std::string>{"STOP", "ERSE", "ERAS", "STAR"}));
    EXPECT_EQ(link.box.memory(0, 4096), Bytes(4096, 0xFF));
    EXPECT_EQ(link.box.memory(4096, 1), Bytes{0x00});
    EXPECT_EQ(link.box.memory(0x10000, 16), Bytes(16, 0xFF));
}

// The one slow test: a requested serial number that no box has. Every scan rejects
// the box; the first scan that starts after 4999 ms is the last.
TEST(UsbDriverTest, RequestedSerialThatNoBoxHasIsNotFound)
{
    ScriptedPrompts prompts;
    UsbLinkEmulator box;
    UsbEmulatorDiscovery found({box.path()});
    // Text left by earlier tests would spoil the check of how the console output starts.
    takePendingConsoleText();
    const auto start = std::chrono::steady_clock::now();
    // The constructor does not return until the search has been given up, so timing it measures
    // the whole search.
    DmxUsbLinkComms driver(0x01, 54321, false);
    const auto elapsed = std::chrono::steady_clock::now() - start;

    EXPECT_GT(elapsed, std::chrono::milliseconds(5000));
    EXPECT_FALSE(driver.isConnected());
    EXPECT_EQ(driver.getSerialNumber(), 0);
    // At least two scans asked the box for its serial number, yet no port assignment was sent,
    // since the number never matched.
    EXPECT_GE(box.requestCount(10), 2);
    EXPECT_EQ(box.requestCount(135), 0);
    const juce::String console = takePendingConsoleText();
    EXPECT_TRUE(console.startsWith("Starting Torvex DMX USB interface comms\n"));
    EXPECT_TRUE(console.endsWith("Failed to connect to Torvex DMX USB interface\n"));
    // The user is told once, after the last scan, and not once per scan.
    ASSERT_EQ(prompts.count(), 1u);
    const auto box0 = prompts.requests()[0];
    EXPECT_EQ(box0.title, "Torvex hardware not found");
    EXPECT_EQ(box0.text, "Failed to connect to DMX hardware.");
    EXPECT_EQ(box0.icon, PromptRequest::Icon::info);
}
