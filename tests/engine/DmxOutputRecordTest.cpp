/*
 * Checks the text form of DMX output records in both directions. read() takes a row made of an id,
 * a kind and that kind's fields, separated by bars, and toRecordText() writes the record back
 * without the id. The compose functions build the same text from the values in an editor, and
 * detect() picks the kind. scanRecordFields(), the field scanner, is tested on its own at the end.
 */
#include "engine/DmxOutputRecord.h"

#include <gtest/gtest.h>

#include <climits>

using RecordKind = DmxOutputRecord::Kind;

TEST(DmxOutputRecord, ReadsEveryKindOfRow)
{
    struct Case
    {
        const char* row;
        RecordKind kind;
        bool usable;
        // The port is compared for ARTNET rows only, so the -1 in the other rows is just filler.
        int mask, port;
        // Null here, or in recordText, means that the value is not checked for this row.
        const char* address;
        int physical, startUniverse, serial, midi;
        const char* recordText;
    };
    const Case cases[] = {
        {"3|ARTNET|1|6454|255.255.255.255|0|0", RecordKind::artnet, true, 1, 6454, "255.255.255.255", 0, 0, 0,
         0, "ARTNET|1|6454|255.255.255.255|0|0"},
        {"4|ARTNET|6|6454|10.0.0.7|0|15", RecordKind::artnet, true, 6, 6454, "10.0.0.7", 0, 15, 0, 0,
         "ARTNET|6|6454|10.0.0.7|0|15"},
        {"5|ARTNET|1|6454|255.255.255.255", RecordKind::artnet, true, 1, 6454, "255.255.255.255", 0, 0, 0, 0,
         "ARTNET|1|6454|255.255.255.255|0|0"},
        {"6|ARTNET|3|6454|2.0.0.300|1|2", RecordKind::artnet, true, 3, 6454, "255.255.255.255", 1, 2, 0, 0,
         "ARTNET|3|6454|255.255.255.255|1|2"},
        {"7|ARTNET|3|6454|2.-1.0.1|1|2", RecordKind::artnet, true, 3, 6454, "255.255.255.255", 1, 2, 0, 0,
         "ARTNET|3|6454|255.255.255.255|1|2"},
        {"8|ARTNET|129|7000|127.0.0.1|300|65535", RecordKind::artnet, true, 129, 7000, "127.0.0.1", 300,
         65535, 0, 0, "ARTNET|129|7000|127.0.0.1|300|65535"},
        {"9|ARTNET|1|0||0|0", RecordKind::artnet, false, 1, 0, nullptr, 0, 0, 0, 0, nullptr},
        {"10|ARTNET|", RecordKind::artnet, false, -1, -1, nullptr, 0, 0, 0, 0, nullptr},
        {"11|LINK|5|0", RecordKind::link, true, 5, -1, nullptr, 0, 0, 0, 0, "LINK|5|0"},
        {"12|LINK|1", RecordKind::link, true, 1, -1, nullptr, 0, 0, 0, 0, "LINK|1|0"},
        {"13|LINK2|6|12345678|0", RecordKind::link2, true, 6, -1, nullptr, 0, 0, 12345678, 0,
         "LINK2|6|12345678|0"},
        {"14|LINK2|2|0|1", RecordKind::link2, true, 2, -1, nullptr, 0, 0, 0, 1, "LINK2|2|0|1"},
        {"15|LINK2|2", RecordKind::link2, true, 2, -1, nullptr, 0, 0, 0, 0, "LINK2|2|0|0"},
        {"16|", RecordKind::none, false, -1, -1, nullptr, 0, 0, 0, 0, ""},
        {"17|DMXUSB|1", RecordKind::none, false, -1, -1, nullptr, 0, 0, 0, 0, ""},
        {"18|ARTNET|99999999999|6454|1.2.3.4|0|0", RecordKind::artnet, true, INT_MAX, 6454, "1.2.3.4", 0, 0,
         0, 0, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.row);
        const auto r = DmxOutputRecord::read(c.row);
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.isUsable(), c.usable);
        EXPECT_EQ(r.universeMask, c.mask);
        if (c.kind == RecordKind::artnet)
            EXPECT_EQ(r.port, c.port);
        if (c.address != nullptr)
        {
            EXPECT_EQ(r.nodeAddress, c.address);
            EXPECT_EQ(r.isBroadcast(), juce::String(c.address) == "255.255.255.255");
        }
        EXPECT_EQ(r.physical, c.physical);
        EXPECT_EQ(r.startUniverse, c.startUniverse);
        EXPECT_EQ(r.serialNumber, c.serial);
        EXPECT_EQ(r.midiEnabled, c.midi);
        // Only a LINK2 record with the flag at exactly 1 counts as MIDI input.
        EXPECT_EQ(r.midiInput(), c.kind == RecordKind::link2 && c.midi == 1);
        if (c.recordText != nullptr)
        {
            EXPECT_EQ(r.toRecordText(), c.recordText);
            // Round trip: the composed text reads back the same.
            const auto again = DmxOutputRecord::read("99|" + r.toRecordText());
            // The 99 fills the place of the id, which toRecordText() leaves out but read() expects
            // in front.
            EXPECT_EQ(again.toRecordText(), r.toRecordText());
        }
    }
}

TEST(DmxOutputRecord, DetectOrder)
{
    // LINK2 begins with LINK, so a plain search for LINK would match this row too.
    EXPECT_EQ(DmxOutputRecord::detect("1|LINK2|1|0|0"), RecordKind::link2); // never taken for LINK
    EXPECT_EQ(DmxOutputRecord::detect("1|LINK|1|0"), RecordKind::link);
    // ARTNET wins even when it stands after LINK in the row.
    EXPECT_EQ(DmxOutputRecord::detect("1|LINK|ARTNET"), RecordKind::artnet);
    // The kind is case-sensitive.
    EXPECT_EQ(DmxOutputRecord::detect("1|link|1"), RecordKind::none);
}

TEST(DmxOutputRecord, ComposesFromTheEditorFields)
{
    std::array<bool, 8> on{};
    EXPECT_EQ(DmxOutputRecord::universeMaskOf(on), 0);
    // Index i sets bit i, so indexes 1 and 2 give 2 + 4 = 6, and all eight give 255.
    on[1] = on[2] = true;
    EXPECT_EQ(DmxOutputRecord::universeMaskOf(on), 6);
    on.fill(true);
    EXPECT_EQ(DmxOutputRecord::universeMaskOf(on), 255);

    EXPECT_EQ(DmxOutputRecord::composeArtnet(1, "6454", true, "10.0.0.1", "0", "0"),
              juce::String(DmxOutputRecord::defaultRecord));
    EXPECT_EQ(DmxOutputRecord::composeArtnet(6, "6454", false, "10.0.0.7", "0", "15"),
              "ARTNET|6|6454|10.0.0.7|0|15");
    // Texts go in as typed.
    EXPECT_EQ(DmxOutputRecord::composeArtnet(1, "", false, "", "x", "-3"), "ARTNET|1|||x|-3");
    // A choice that is not a serial number is written as 0, while digits are kept as they are.
    EXPECT_EQ(DmxOutputRecord::composeLink(5, "Any connected box"), "LINK|5|0");
    EXPECT_EQ(DmxOutputRecord::composeLink(1, "123"), "LINK|1|123");
    EXPECT_EQ(DmxOutputRecord::composeLink2(6, "12345678", false), "LINK2|6|12345678|0");
    EXPECT_EQ(DmxOutputRecord::composeLink2(2, "Any connected box", true), "LINK2|2|0|1");
}

TEST(DmxOutputRecord, RefreshRateFieldScan)
{
    int id = 0;
    double rate = 24;
    int* ints[] = {&id};
    double* doubles[] = {&rate};
    // %d stores through ints and %f through doubles; unlike in scanf, %f fills a double here. The
    // result is the number of fields converted.
    EXPECT_EQ(scanRecordFields("7|30.5", "%d|%f", ints, doubles), 2);
    EXPECT_EQ(id, 7);
    EXPECT_EQ(rate, 30.5);
    // Set back from 30.5 so that the check after the failed scan can show that the old value was
    // left alone.
    rate = 24;
    EXPECT_EQ(scanRecordFields("7|nan", "%d|%f", ints, doubles), 1);
    EXPECT_EQ(rate, 24);
    EXPECT_EQ(scanRecordFields("7|inf", "%d|%f", ints, doubles), 1);
    // Scanning stops at the first field that fails: the 1 after the bar is a valid number but is
    // not counted.
    EXPECT_EQ(scanRecordFields("x|1", "%d|%f", ints, doubles), 0);
}
