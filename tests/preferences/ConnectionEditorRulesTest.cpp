/*
 * Checks which universes a connection may have switched on for its device type, and how an Art-Net
 * connection's text fields are filled or kept. A helper builds universe sets from numbers counted
 * from 1, and sets are compared whole, so a universe wrongly left on fails a case just like a
 * missing one.
 */
#include "preferences/ConnectionEditorRules.h"

#include <gtest/gtest.h>

namespace
{
using ConnectionEditorRules::Universes;

// Numbers count from 1 while the elements count from 0, so 5 sets element 4. A 0 must not be
// passed: it would wrap to a huge index.
Universes on(std::initializer_list<int> universes)
{
    Universes u{};
    for (int n : universes)
        u[(size_t)(n - 1)] = true;
    return u;
}
} // namespace

TEST(ConnectionEditorRules, UniversesEachDeviceCanSend)
{
    EXPECT_EQ(ConnectionEditorRules::universeLimit(1, false), 8);
    EXPECT_EQ(ConnectionEditorRules::universeLimit(2, false), 1);
    EXPECT_EQ(ConnectionEditorRules::universeLimit(3, false), 2);
    EXPECT_EQ(ConnectionEditorRules::universeLimit(3, true), 1);

    struct Case
    {
        Universes before;
        int switchedOn; // universe number
        int type;
        bool midi;
        Universes after;
    };
    const Case cases[] = {
        {on({2, 5}), 7, 3, false, on({2, 7})},          // LINK Mk2 keeps the lowest other one
        {on({3}), 6, 2, false, on({6})},                // LINK: only the new one
        {on({2, 5}), 7, 3, true, on({7})},              // LINK Mk2 with MIDI: one universe
        {on({1, 2, 5}), 8, 1, false, on({1, 2, 5, 8})}, // Art-Net: all eight
    };
    // The rule takes an index from 0, so universe 7 goes in as 6. In the first case the limit is
    // 2: the new 7 stays, 2 fills the other place and 5 is dropped.
    for (const auto& c : cases)
        EXPECT_EQ(ConnectionEditorRules::afterSwitchingOn(c.before, c.switchedOn - 1, c.type, c.midi),
                  c.after)
            << c.switchedOn;

    // With no newly switched universe to favour, the lowest ones stay: a limit of 1 leaves 2 out
    // of 2 and 7.
    EXPECT_EQ(ConnectionEditorRules::keepAllowed(on({2, 7}), 1), on({2}));
    EXPECT_EQ(ConnectionEditorRules::keepAllowed(on({1, 2, 5}), 2), on({1, 2}));
    EXPECT_EQ(ConnectionEditorRules::keepAllowed(on({1, 2, 5}), 8), on({1, 2, 5}));
}

TEST(ConnectionEditorRules, SwitchingToArtnetFillsWhatCannotBeRead)
{
    using Fields = ConnectionEditorRules::ArtnetFields;
    // A USB connection's fields: port 0, no address, sub-net and universe 0.
    auto filled = ConnectionEditorRules::artnetDefaults(Fields{"0", false, "", "0", "0"});
    EXPECT_EQ(filled.udpPort, "6454");
    EXPECT_TRUE(filled.broadcast);
    EXPECT_EQ(filled.nodeAddress, "255.255.255.255");
    EXPECT_EQ(filled.physicalPort, "0");
    EXPECT_EQ(filled.startUniverse, "0");

    // The address has four parts, but 300 is above 255, so it counts as unreadable and broadcast
    // is turned on.
    filled = ConnectionEditorRules::artnetDefaults(Fields{"", false, "10.0.0.300", "", ""});
    EXPECT_EQ(filled.udpPort, "6454");
    EXPECT_TRUE(filled.broadcast);
    EXPECT_EQ(filled.physicalPort, "0");
    EXPECT_EQ(filled.startUniverse, "0");

    // What can be read is kept.
    filled = ConnectionEditorRules::artnetDefaults(Fields{"6455", false, "10.0.0.7", "3", "16"});
    EXPECT_EQ(filled.udpPort, "6455");
    EXPECT_FALSE(filled.broadcast);
    EXPECT_EQ(filled.nodeAddress, "10.0.0.7");
    EXPECT_EQ(filled.physicalPort, "3");
    EXPECT_EQ(filled.startUniverse, "16");

    for (const char* bad : {"", "1.2.3", "1.2.3.4.5", "a.b.c.d", "1.2.3.256", "-1.0.0.0"})
        EXPECT_FALSE(ConnectionEditorRules::isNodeAddress(bad)) << bad;
    EXPECT_TRUE(ConnectionEditorRules::isNodeAddress("127.0.0.1"));
}
