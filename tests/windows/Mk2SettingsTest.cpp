/*
 * Checks the rules behind a playback box's settings panel without opening a window or a device.
 * Control values are turned into texts, written into a show header and read back, and the tests
 * compare both the stored form and the round trip. The remaining tests pin down which firmware
 * accepts a header rewrite, how the panel divides its width, and how cuelists are grouped into
 * folders. The tests share no state and can run in any order.
 */
#include "windows/Mk2Settings.h"
#include "windows/Mk2CuelistTree.h"

#include <gtest/gtest.h>

TEST(Mk2Settings, LoopTexts)
{
    // Both ends of the slider have wording of their own: 0 and 1 avoid "0 times" and "1 times",
    // and 101, one step past the largest real count, stands for endless looping.
    const std::pair<int, const char*> loops[] = {{0, "Don't loop"},
                                                 {1, "Loop once"},
                                                 {2, "Loop 2 times"},
                                                 {100, "Loop 100 times"},
                                                 {101, "Loop forever"}};
    for (const auto& [value, text] : loops)
        EXPECT_EQ(Mk2Settings::loopCountText(value), text) << value;

    // The delay is in seconds. From 60 on, the minutes come first and the seconds stay even when
    // they are 0; 200 is 3 * 60 + 20. Only one minute is singular, so 119 and 120 sit on either
    // side of the plural.
    const std::pair<int, const char*> delays[] = {{0, "0 seconds"},
                                                  {59, "59 seconds"},
                                                  {60, "1 minute 0 seconds"},
                                                  {75, "1 minute 15 seconds"},
                                                  {119, "1 minute 59 seconds"},
                                                  {120, "2 minutes 0 seconds"},
                                                  {200, "3 minutes 20 seconds"},
                                                  {255, "4 minutes 15 seconds"}};
    for (const auto& [value, text] : delays)
        EXPECT_EQ(Mk2Settings::loopDelayText(value), text) << value;
}

TEST(Mk2Settings, ControlsToHeaderAndBack)
{
    struct Case
    {
        int loopSlider;
        uint16_t storedLoops;
        int portId;
        bool powerOn;
        uint8_t flags;
    };
    // Slider position 101 is stored as 0xFFFF, while 0 to 100 are stored as they are. In the
    // flags, port 2 sets 0x01 and play at power on sets 0x02, so the four cases cover each
    // combination, with 0x03 for both.
    const Case cases[] = {{101, 0xFFFF, 1, true, 0x02},
                          {100, 100, 2, false, 0x01},
                          {0, 0, 2, true, 0x03},
                          {1, 1, 1, false, 0x00}};
    for (const auto& c : cases)
    {
        Mk2Settings settings;
        settings.name = "Gala";
        settings.loopDelay = 200;
        settings.loopSlider = c.loopSlider;
        settings.portId = c.portId;
        settings.playAtPowerOn = c.powerOn;

        Link2ShowHeader header;
        // Set before applyTo, so that the checks below would notice if it reset or overwrote them.
        header.setRecordCount(1234);
        header.setChannelCount(48);
        settings.applyTo(header);
        EXPECT_EQ(header.getLoopCount(), c.storedLoops);
        EXPECT_EQ(header.getFlags(), c.flags);
        EXPECT_EQ(header.getLoopDelay(), 200);
        EXPECT_EQ(header.getName(), "Gala");
        // The counts belong to the stored show, not to the controls.
        EXPECT_EQ(header.getRecordCount(), 1234u);
        EXPECT_EQ(header.getChannelCount(), 48);

        const Mk2Settings back = Mk2Settings::fromHeader(header);
        EXPECT_EQ(back.loopSlider, c.loopSlider);
        EXPECT_EQ(back.portId, c.portId);
        EXPECT_EQ(back.playAtPowerOn, c.powerOn);
        EXPECT_EQ(back.loopDelay, 200);
    }
}

TEST(Mk2Settings, StoredLoopCountsAboveTheSliderShowForever)
{
    Link2ShowHeader header;
    // 101 is also tried as a literal count: the slider has no position for more than 100 real
    // loops, so 101 and 5000 both read back as the forever position, just like 0xFFFF.
    for (uint16_t stored : {uint16_t(0xFFFF), uint16_t(101), uint16_t(5000)})
    {
        header.setLoopCount(stored);
        EXPECT_EQ(Mk2Settings::fromHeader(header).loopSlider, 101) << stored;
    }
}

TEST(Mk2Settings, HeaderRewriteNeedsNewerFirmware)
{
    struct Case
    {
        uint8_t byte0, byte1;
        bool supported;
    };
    // The second byte weighs more than the first: 0,5 is newer than 8,4, and 255,3 is older
    // despite its large first byte. 8,4 is the first pair accepted.
    const Case cases[] = {{7, 4, false}, {8, 4, true}, {0, 5, true}, {255, 3, false}, {0, 0, false}};
    for (const auto& c : cases)
        EXPECT_EQ(Mk2Settings::supportsHeaderRewrite({c.byte0, c.byte1, 0, 0, 0}), c.supported)
            << int(c.byte0) << "," << int(c.byte1);
}

TEST(Mk2PanelLayout, ColumnsFromThePanelSize)
{
    const Mk2PanelLayout layout(500, 470);
    // c = (500 - 30) / 2 = 235, x = 255
    EXPECT_EQ(layout.cuelistTree, juce::Rectangle<int>(10, 34, 235, 426));
    EXPECT_EQ(layout.connectButton, juce::Rectangle<int>(255, 34, 235, 40));
    EXPECT_EQ(layout.runButton, juce::Rectangle<int>(255, 400, 235, 40));
    // An odd width rounds down: (301 - 30) / 2 gives 135, and the right column starts at 135 + 20
    // = 155.
    const Mk2PanelLayout odd(301, 200);
    EXPECT_EQ(odd.nameBox, juce::Rectangle<int>(155, 108, 135, 24));
}

TEST(CuelistTreeModel, LooseCuelistsFirstThenFoldersByName)
{
    // The first number is the id that folderOf looks up, the second is the one shown in the text.
    // An Act 2 row comes before the Act 1 row, so folders in input order would fail the test.
    const std::vector<CuelistTreeModel::Row> rows = {{4, 1, "Intro", "Act 2"},
                                                     {7, 2, "Walk-in", ""},
                                                     {2, 3, "Storm", "Act 1"},
                                                     {9, 5, "Bows", ""},
                                                     {3, 6, "Finale", "Act 2"}};
    const auto model = CuelistTreeModel::build(rows);
    // Stops the test here on a wrong size, since the lines below index into the entries.
    ASSERT_EQ(model.entries.size(), 4u);
    EXPECT_FALSE(model.entries[0].isFolder);
    EXPECT_EQ(model.entries[0].cuelist.text, "2 : Walk-in");
    EXPECT_EQ(model.entries[1].cuelist.text, "5 : Bows");
    ASSERT_TRUE(model.entries[2].isFolder);
    EXPECT_EQ(model.entries[2].folder, "Act 1");
    ASSERT_TRUE(model.entries[3].isFolder);
    EXPECT_EQ(model.entries[3].folder, "Act 2");
    ASSERT_EQ(model.entries[3].members.size(), 2u);
    EXPECT_EQ(model.entries[3].members[0].text, "1 : Intro");
    EXPECT_EQ(model.entries[3].members[1].text, "6 : Finale");
    EXPECT_EQ(model.folderOf(3), "Act 2");
    EXPECT_EQ(model.folderOf(9), "");
}
