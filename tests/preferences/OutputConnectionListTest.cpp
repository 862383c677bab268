#include "preferences/OutputConnectionList.h"

#include <gtest/gtest.h>

TEST(OutputConnectionList, RowsBecomeLinesWithTheirTexts)
{
    const auto list = OutputConnectionList::fromRows({
        "3|ARTNET|1|6454|255.255.255.255|0|0", "4|ARTNET|19|6454|10.0.0.7|2|15", "5|ARTNET|0|6454|300.0.0.1",
        "6|LINK|1|0", "7|LINK2|6|12345678|1",
        "8|LINK|1", // no serial field: any interface
    });
    ASSERT_EQ(list.connections.size(), 6u);
    struct Expected
    {
        int thingId, type;
        const char *universes, *device, *settings;
    };
    const Expected expected[] = {
        {3, 1, "1", "Art-Net", "Broadcast to port 6454"},
        {4, 1, "1,2,5", "Art-Net", "Unicast to 10.0.0.7 port 6454"},
        {5, 1, "", "Art-Net", "Broadcast to port 6454"}, // an octet of 300: broadcast
        {6, 2, "1", "Torvex USB device (LINK/RDM/TALVO)", "Any connected box"},
        {7, 3, "2,3", "Torvex DMX USB LINK Mk2", "Serial number 12345678"},
        {8, 2, "1", "Torvex USB device (LINK/RDM/TALVO)", "Any connected box"},
    };
    for (size_t i = 0; i < std::size(expected); ++i)
    {
        const auto& c = list.connections[i];
        EXPECT_EQ(c.thingId, expected[i].thingId) << i;
        EXPECT_EQ(c.deviceType, expected[i].type) << i;
        EXPECT_EQ(c.universesText, expected[i].universes) << i;
        EXPECT_EQ(c.deviceText, expected[i].device) << i;
        EXPECT_EQ(c.settingsText, expected[i].settings) << i;
    }
    EXPECT_EQ(list.connections[1].physicalPort, 2);
    EXPECT_EQ(list.connections[1].startUniverse, 15);
    EXPECT_EQ(list.connections[2].physicalPort, 0); // the older form
    EXPECT_EQ(list.connections[4].midiFlag, 1);
    EXPECT_EQ(list.connections[4].serialText, "12345678");
}

TEST(OutputConnectionList, RowsItCannotReadAreEmptyLinesAfterTheOthers)
{
    const auto list = OutputConnectionList::fromRows({
        "11|",
        "12|LINK|1|0",
        "13|ARTNET||0|", // a USB connection switched to Art-Net without its fields
        "14|hello",
    });
    ASSERT_EQ(list.connections.size(), 1u);
    EXPECT_EQ(list.getNumRows(), 4);
    EXPECT_NE(list.connectionAt(0), nullptr);
    // The lines below hold no connection, but each still names its row, so it can be
    // deleted; lines beyond the table and negative lines name nothing.
    const int ids[] = {12, 11, 13, 14};
    for (int line = 0; line < 4; ++line)
        EXPECT_EQ(list.thingIdAt(line), ids[line]) << line;
    for (int line : {1, 2, 3, 4, -1, 1000})
        EXPECT_EQ(list.connectionAt(line), nullptr) << line;
    for (int line : {4, -1, 1000})
        EXPECT_EQ(list.thingIdAt(line), 0) << line;
}
