#include "UsbTestSupport.h"

#include "base/TermMsg.h"
#include "engine/MyMidiDataConcatenator.h"

#include <gtest/gtest.h>

using Bytes = std::vector<uint8_t>;

namespace
{
struct ParserCase
{
    const char* name;
    std::vector<Bytes> polls;
    std::vector<Bytes> messages;
    std::vector<Bytes> partials;
};
} // namespace

TEST(UsbMidiInputTest, ByteStreamBecomesMessages)
{
    const ParserCase cases[] = {
        {"running status", {{0x90, 0x3C, 0x40, 0x3E, 0x41}}, {{0x90, 0x3C, 0x40}, {0x90, 0x3E, 0x41}}, {}},
        {"two-byte messages",
         {{0xC0, 0x05, 0x06, 0xD1, 0x10}},
         {{0xC0, 0x05}, {0xC0, 0x06}, {0xD1, 0x10}},
         {}},
        {"late last byte: zero now, then a message of its own on the running status",
         {{0x90, 0x3C}, {0x40}},
         {{0x90, 0x3C, 0x00}, {0x90, 0x40, 0x00}},
         {}},
        {"real-time byte inside a message",
         {{0x90, 0xF8, 0x3C, 0xFE, 0x40}},
         {{0xF8}, {0xFE}, {0x90, 0x3C, 0x40}},
         {}},
        {"data without a running status ends the poll", {{0x3C, 0x40, 0x90, 0x3C, 0x40}}, {}, {}},
        {"system exclusive over two polls",
         {{0xF0, 0x01, 0x02}, {0x03, 0xF7}},
         {{0xF0, 0x01, 0x02, 0x03, 0xF7}},
         {{0xF0, 0x01, 0x02}}},
        {"real-time byte inside system exclusive",
         {{0xF0, 0x01, 0xF8, 0x02, 0xF7}},
         {{0xF8}, {0xF0, 0x01, 0x02, 0xF7}},
         {}},
        {"a status byte interrupts system exclusive, which stays pending",
         {{0xF0, 0x01, 0x90, 0x3C, 0x40}, {0x02, 0xF7}},
         {{0x90, 0x3C, 0x40}, {0xF0, 0x01, 0x02, 0xF7}},
         {{0xF0, 0x01}}},
        {"0xF0 restarts a pending message",
         {{0xF0, 0x01}, {0xF0, 0x02, 0xF7}},
         {{0xF0, 0x02, 0xF7}},
         {{0xF0, 0x01}}},
        {"system exclusive clears the running status",
         {{0x90, 0x3C, 0x40, 0xF0, 0x01, 0xF7, 0x3C, 0x40, 0xB0, 0x07, 0x7F}},
         {{0x90, 0x3C, 0x40}, {0xF0, 0x01, 0xF7}},
         {}},
        {"three-byte system common message", {{0xF2, 0x01, 0x02}}, {{0xF2, 0x01, 0x02}}, {}},
        {"a one-byte status does not run on", {{0xF6, 0x10, 0x90, 0x3C, 0x40}}, {{0xF6}}, {}},
        {"0xF7 outside system exclusive is a message of one byte",
         {{0xF7, 0x90, 0x3C, 0x40}},
         {{0xF7}, {0x90, 0x3C, 0x40}},
         {}},
    };
    for (const auto& c : cases)
    {
        MyMidiDataConcatenator parser;
        RecordingInputSink sink;
        double time = 1.0;
        for (const auto& poll : c.polls)
            parser.pushMidiData(poll.data(), (int)poll.size(), time++, sink);
        EXPECT_EQ(sink.midi, c.messages) << c.name;
        EXPECT_EQ(sink.partials, c.partials) << c.name;
    }
}

TEST(UsbMidiInputTest, SystemExclusiveCarriesTheTimeOfItsFirstByte)
{
    MyMidiDataConcatenator parser;
    RecordingInputSink sink;
    const Bytes first{0x90, 0x3C, 0x40, 0xF0, 0x01}, second{0xF7, 0xC0, 0x01};
    parser.pushMidiData(first.data(), (int)first.size(), 2.5, sink);
    parser.pushMidiData(second.data(), (int)second.size(), 3.0, sink);
    ASSERT_EQ(sink.times.size(), 3u);
    EXPECT_EQ(sink.times, (std::vector<double>{2.5, 2.5, 3.0}));
}

// A sender that never ends its system-exclusive message must not grow the buffer
// without end: past the bound the message is dropped up to its 0xF7.
TEST(UsbMidiInputTest, SystemExclusiveIsBounded)
{
    const size_t bound = MyMidiDataConcatenator::maxSysexBytes;
    ASSERT_EQ(bound, 65536u);
    Bytes chunk(1000, 0x11);

    {
        // Exactly the bound, 0xF0 and 0xF7 included: delivered.
        MyMidiDataConcatenator parser;
        RecordingInputSink sink;
        Bytes whole(bound, 0x22);
        whole.front() = 0xF0;
        whole.back() = 0xF7;
        parser.pushMidiData(whole.data(), (int)whole.size(), 0, sink);
        ASSERT_EQ(sink.midi.size(), 1u);
        EXPECT_EQ(sink.midi[0].size(), bound);
    }

    MyMidiDataConcatenator parser;
    RecordingInputSink sink;
    takePendingConsoleText();
    const Bytes start{0xF0};
    parser.pushMidiData(start.data(), 1, 0, sink);
    for (int i = 0; i < 70; ++i) // 70,000 data bytes
        parser.pushMidiData(chunk.data(), (int)chunk.size(), 0, sink);
    EXPECT_TRUE(takePendingConsoleText().contains("65536"));
    for (const auto& partial : sink.partials)
        EXPECT_LE(partial.size(), bound);

    const Bytes rest{0x11, 0x11, 0xF7, 0x90, 0x3C, 0x40};
    parser.pushMidiData(rest.data(), (int)rest.size(), 0, sink);
    EXPECT_EQ(sink.midi, (std::vector<Bytes>{{0x90, 0x3C, 0x40}}));
}
