/*
 * Feeds polls of raw bytes to a MyMidiDataConcatenator and compares what a RecordingInputSink
 * collected with the expected messages, partial system-exclusive pieces and time stamps. The
 * parser carries unfinished bytes from one pushMidiData call to the next, so the order of the
 * calls is part of every case and each case starts with a new parser and sink. The first test
 * fixes the parsing rules with hand-written polls, and the second cuts whole streams at every
 * place. The last two check the time stamps and the size bound.
 */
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
    // In order of completion, not of first byte: 0x90 0xF8 0x3C 0xFE 0x40 gives 0xF8, then 0xFE,
    // and the note on last.
    std::vector<Bytes> messages;
    // What a poll leaves of an unfinished system-exclusive message, from its 0xF0 on. The whole
    // message later repeats these bytes: 0xF0 0x01 0x02, then 0x03 0xF7, gives a partial of three
    // bytes and a message of five. One that ends within its poll gives no partial.
    std::vector<Bytes> partials;
};
} // namespace

TEST(UsbMidiInputTest, ByteStreamBecomesMessages)
{
    // Two rules are easy to miss. A data byte with no running status discards the rest of its
    // poll, valid messages included: after 0xF6, which sets no running status, 0x10 also costs the
    // note on behind it. And while system exclusive is pending, a data byte after an interrupting
    // message belongs to it, not to the running status: 0x02 after the note on continues 0xF0
    // 0x01.
    const ParserCase cases[] = {
        {"running status", {{0x90, 0x3C, 0x40, 0x3E, 0x41}}, {{0x90, 0x3C, 0x40}, {0x90, 0x3E, 0x41}}, {}},
        {"two-byte messages",
         {{0xC0, 0x05, 0x06, 0xD1, 0x10}},
         {{0xC0, 0x05}, {0xC0, 0x06}, {0xD1, 0x10}},
         {}},
        {"a message waits at the end of a poll for its last byte",
         {{0x90, 0x3C}, {0x40}},
         {{0x90, 0x3C, 0x40}},
         {}},
        {"a status byte cuts a message short: it is dropped",
         {{0xB0, 0x07, 0x90, 0x3C, 0x40}},
         {{0x90, 0x3C, 0x40}},
         {}},
        {"a status byte at the next poll drops the waiting message",
         {{0xB0, 0x07}, {0xC0, 0x05}},
         {{0xC0, 0x05}},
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
        // The polls get the times 1.0, 2.0 and so on; this test does not compare them.
        for (const auto& poll : c.polls)
            parser.pushMidiData(poll.data(), (int)poll.size(), time++, sink);
        EXPECT_EQ(sink.midi, c.messages) << c.name;
        EXPECT_EQ(sink.partials, c.partials) << c.name;
    }
}

// The engine polls once a frame, so a poll may end anywhere in a message: wherever
// the polls cut the stream, each message is delivered once and whole.
TEST(UsbMidiInputTest, EverySplitOverTwoAndThreePollsDeliversTheSameMessages)
{
    struct Stream
    {
        const char* name;
        Bytes bytes;
        std::vector<Bytes> messages;
    };
    // No stream here has data without a status, because that discards only up to the end of the
    // poll, so the result would depend on where the cut falls.
    const Stream streams[] = {
        {"note on", {0x90, 0x3C, 0x7F}, {{0x90, 0x3C, 0x7F}}},
        {"note off", {0x81, 0x3C, 0x40}, {{0x81, 0x3C, 0x40}}},
        {"controller", {0xB0, 0x07, 0x64}, {{0xB0, 0x07, 0x64}}},
        {"program change", {0xC3, 0x05}, {{0xC3, 0x05}}},
        {"pitch bend", {0xE0, 0x00, 0x40}, {{0xE0, 0x00, 0x40}}},
        {"key and channel aftertouch", {0xA0, 0x3C, 0x20, 0xD0, 0x30}, {{0xA0, 0x3C, 0x20}, {0xD0, 0x30}}},
        {"song position", {0xF2, 0x01, 0x02}, {{0xF2, 0x01, 0x02}}},
        {"running status",
         {0x90, 0x3C, 0x7F, 0x3E, 0x00, 0x40, 0x7F},
         {{0x90, 0x3C, 0x7F}, {0x90, 0x3E, 0x00}, {0x90, 0x40, 0x7F}}},
        {"running status of program changes",
         {0xC0, 0x05, 0x06, 0x07},
         {{0xC0, 0x05}, {0xC0, 0x06}, {0xC0, 0x07}}},
        {"note ons one after another",
         {0x90, 0x3C, 0x7F, 0x90, 0x3C, 0x7F, 0x90, 0x3C, 0x7F},
         {{0x90, 0x3C, 0x7F}, {0x90, 0x3C, 0x7F}, {0x90, 0x3C, 0x7F}}},
        {"real-time bytes inside",
         {0xB0, 0xF8, 0x07, 0xFE, 0x64, 0xFA},
         {{0xF8}, {0xFE}, {0xB0, 0x07, 0x64}, {0xFA}}},
        {"real-time bytes inside a running-status message",
         {0xE0, 0x00, 0x40, 0x01, 0xF8, 0x41},
         {{0xE0, 0x00, 0x40}, {0xF8}, {0xE0, 0x01, 0x41}}},
        {"a note inside system exclusive",
         {0xF0, 0x01, 0x90, 0x3C, 0x7F, 0x02, 0xF7},
         {{0x90, 0x3C, 0x7F}, {0xF0, 0x01, 0x02, 0xF7}}},
        {"a controller cut short by another", {0xB0, 0x07, 0xB0, 0x07, 0x64}, {{0xB0, 0x07, 0x64}}},
    };
    // Returns only the whole messages. The partials do depend on the cuts: the stream with a note
    // inside system exclusive gives none in one poll, but 0xF0 0x01 when cut after its second
    // byte.
    const auto deliveredFrom = [](const std::vector<Bytes>& polls)
    {
        MyMidiDataConcatenator parser;
        RecordingInputSink sink;
        double time = 1.0;
        for (const auto& poll : polls)
            parser.pushMidiData(poll.data(), (int)poll.size(), time++, sink);
        return sink.midi;
    };
    // The bytes from "from" up to but not including "to": 0 and 2 on 0x90 0x3C 0x7F give 0x90
    // 0x3C.
    const auto piece = [](const Bytes& bytes, size_t from, size_t to)
    { return Bytes(bytes.begin() + (long)from, bytes.begin() + (long)to); };
    for (const auto& s : streams)
    {
        const size_t n = s.bytes.size();
        EXPECT_EQ(deliveredFrom({s.bytes}), s.messages) << s.name << ": in one poll";
        // Cuts run from 1 to n - 1, so neither piece is empty; a three-byte stream has two of
        // them.
        for (size_t cut = 1; cut < n; ++cut)
            EXPECT_EQ(deliveredFrom({piece(s.bytes, 0, cut), piece(s.bytes, cut, n)}), s.messages)
                << s.name << ": polls cut after byte " << cut;
        // With first < second < n all three pieces hold at least one byte. Seven bytes give 15
        // pairs, three bytes give one, and a two-byte stream has none.
        for (size_t first = 1; first < n; ++first)
            for (size_t second = first + 1; second < n; ++second)
                EXPECT_EQ(deliveredFrom({piece(s.bytes, 0, first), piece(s.bytes, first, second),
                                         piece(s.bytes, second, n)}),
                          s.messages)
                    << s.name << ": polls cut after bytes " << first << " and " << second;
        // A poll that brings nothing between the pieces changes nothing either.
        for (size_t cut = 1; cut < n; ++cut)
            EXPECT_EQ(deliveredFrom({piece(s.bytes, 0, cut), {}, piece(s.bytes, cut, n)}), s.messages)
                << s.name << ": an empty poll after byte " << cut;
    }
}

// A message that waited for bytes of the next poll carries the time of its first byte.
TEST(UsbMidiInputTest, AMessageOverTwoPollsCarriesTheTimeOfItsFirstByte)
{
    struct Case
    {
        const char* name;
        Bytes first, second;
        // One time for each delivered message, in order of delivery.
        std::vector<double> times;
    };
    // In the last row 0xB0 0x07 0x64 is complete in the first poll: 2.5. The next message has no
    // status byte of its own, so its first byte is the data byte 0x08, also at 2.5, though 0x10
    // completes it at 3.0. 0x09 0x11 lies wholly in the second poll: 3.0.
    const Case cases[] = {
        {"system exclusive", {0x90, 0x3C, 0x40, 0xF0, 0x01}, {0xF7, 0xC0, 0x01}, {2.5, 2.5, 3.0}},
        {"controller", {0x90, 0x3C, 0x40, 0xB0, 0x07}, {0x64, 0xC0, 0x01}, {2.5, 2.5, 3.0}},
        {"running status", {0xB0, 0x07, 0x64, 0x08}, {0x10, 0x09, 0x11}, {2.5, 2.5, 3.0}},
    };
    for (const auto& c : cases)
    {
        MyMidiDataConcatenator parser;
        RecordingInputSink sink;
        parser.pushMidiData(c.first.data(), (int)c.first.size(), 2.5, sink);
        parser.pushMidiData(c.second.data(), (int)c.second.size(), 3.0, sink);
        EXPECT_EQ(sink.times, c.times) << c.name;
    }
}

// A sender that never ends its system-exclusive message must not grow the buffer
// without end: past the bound the message is dropped up to its 0xF7.
TEST(UsbMidiInputTest, SystemExclusiveIsBounded)
{
    const size_t bound = MyMidiDataConcatenator::maxSysexBytes;
    // The 70,000 bytes and the text "65536" further down rely on this value, so a changed bound
    // stops the test here.
    ASSERT_EQ(bound, 65536u);
    // 0x11 is below 0x80, so it counts as data and cannot interrupt the message.
    Bytes chunk(1000, 0x11);

    {
        // Exactly the bound, 0xF0 and 0xF7 included: delivered.
        MyMidiDataConcatenator parser;
        RecordingInputSink sink;
        Bytes whole(bound, 0x22);
        whole.front() = 0xF0;
        whole.back() = 0xF7;
        parser.pushMidiData(whole.data(), (int)whole.size(), 0, sink);
        // Must hold before midi[0] is read below.
        ASSERT_EQ(sink.midi.size(), 1u);
        EXPECT_EQ(sink.midi[0].size(), bound);
    }

    MyMidiDataConcatenator parser;
    RecordingInputSink sink;
    // The result is dropped: text left by earlier code must not satisfy the check for "65536"
    // below.
    takePendingConsoleText();
    const Bytes start{0xF0};
    parser.pushMidiData(start.data(), 1, 0, sink);
    // With the 0xF0, 65 chunks make 65,001 bytes and still fit; the 66th would make 66,001 and
    // passes the bound.
    for (int i = 0; i < 70; ++i) // 70,000 data bytes
        parser.pushMidiData(chunk.data(), (int)chunk.size(), 0, sink);
    EXPECT_TRUE(takePendingConsoleText().contains("65536"));
    for (const auto& partial : sink.partials)
        EXPECT_LE(partial.size(), bound);

    // The first three bytes still belong to the dropped message. Its 0xF7 ends the dropping and is
    // not delivered as a message of one byte, as it would be outside system exclusive; the note on
    // after it is parsed as usual.
    const Bytes rest{0x11, 0x11, 0xF7, 0x90, 0x3C, 0x40};
    parser.pushMidiData(rest.data(), (int)rest.size(), 0, sink);
    // Compares the whole list, so it also shows that the flood itself delivered no message.
    EXPECT_EQ(sink.midi, (std::vector<Bytes>{{0x90, 0x3C, 0x40}}));
}
