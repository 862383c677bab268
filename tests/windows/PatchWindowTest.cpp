#include "windows/PatchTestSupport.h"

#include "base/TermMsg.h"
#include "database/PatchedFixtureModel.h"
#include "support/ButtonTextFits.h"
#include "windows/PatchLibraryPanel.h"

#include <thread>

TEST_F(PatchWindowTest, TreeListsManufacturersFixturesAndModes)
{
    // A fixture with one mode, one without modes and a manufacturer without fixtures.
    ASSERT_TRUE(db->execDML("INSERT INTO FdManufacturers(Name) VALUES('Acme');"
                            "INSERT INTO FdManufacturers(Name) VALUES('Empty Co');"
                            "INSERT INTO FdFixtures(ManufacturerID,Name) VALUES((SELECT ManufacturerID FROM "
                            "FdManufacturers WHERE Name='Acme'),'Solo');"
                            "INSERT INTO FdFixtureModes(FixtureModeID,FixtureID,Name) VALUES(777,(SELECT "
                            "MAX(FixtureID) FROM FdFixtures),'Only');"
                            "INSERT INTO FdFixtures(ManufacturerID,Name) VALUES((SELECT ManufacturerID FROM "
                            "FdManufacturers WHERE Name='Acme'),'Bare');"));
    open();
    auto* root = item({});
    ASSERT_NE(root, nullptr);
    EXPECT_FALSE(tree().isRootItemVisible());
    ASSERT_EQ(root->getNumSubItems(), 2); // by name: Acme, Generic; no Empty Co
    EXPECT_EQ(dynamic_cast<AvailableTreeItem*>(root->getSubItem(0))->text, "Acme");
    EXPECT_EQ(dynamic_cast<AvailableTreeItem*>(root->getSubItem(1))->text, "Generic");

    auto* solo = item({"Acme", "Solo"});
    ASSERT_NE(solo, nullptr);
    EXPECT_EQ(solo->type, AvailableTreeItem::fixtureMode);
    EXPECT_EQ(solo->id, 777u);
    EXPECT_EQ(solo->getDragSourceDescription().toString(), "AvailableDevice");
    auto* bare = item({"Acme", "Bare"});
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->type, AvailableTreeItem::folder);
    EXPECT_EQ(bare->getNumSubItems(), 0);

    auto* spot = item({"Generic", "Spot Moving Head"});
    ASSERT_NE(spot, nullptr);
    EXPECT_FALSE(spot->isOpen());
    EXPECT_EQ(spot->getDragSourceDescription().toString(), "AvailableDeviceTree");
    ASSERT_EQ(spot->getNumSubItems(), 2);
    auto* standard = item({"Generic", "Spot Moving Head", "Standard"});
    ASSERT_NE(standard, nullptr);
    EXPECT_EQ(standard->id, (unsigned)spotStandard);

    // A folder is no fixture mode: the grid refuses it.
    spot->setSelected(true, true);
    EXPECT_FALSE(grid().isInterestedInDragSource(dragDetails(0)));
}

TEST_F(PatchWindowTest, LibraryChangesRebuildTheTreeAndTheProxies)
{
    open();
    patch(spotStandard, 0, 0, 1);
    EXPECT_EQ(engine->getChannelCategory(0), 1); // pan
    // The library changes behind the window's back: a new manufacturer, and the
    // spot's first channel becomes a control channel.
    ASSERT_TRUE(
        db->execDML("INSERT INTO FdManufacturers(Name) VALUES('Zed');"
                    "INSERT INTO FdFixtures(ManufacturerID,Name) VALUES((SELECT MAX(ManufacturerID) FROM "
                    "FdManufacturers),'Zoom');"
                    "INSERT INTO FdFixtureModes(FixtureModeID,FixtureID,Name) VALUES(778,(SELECT "
                    "MAX(FixtureID) FROM FdFixtures),'Only');"
                    "UPDATE FdChannels SET Category=8 WHERE FixtureModeID=9000601 AND ChannelNumber=1;"));
    // Fixtures alone are not looked at.
    window->dbChanged("FdFixtures", 1, dbChangeComplete);
    EXPECT_EQ(item({"Zed"}), nullptr);
    EXPECT_EQ(engine->getChannelCategory(0), 1);

    window->dbChanged("FdFixtureModes", 778, dbChangeComplete);
    EXPECT_NE(item({"Zed", "Zoom"}), nullptr);
    EXPECT_EQ(engine->getChannelCategory(0), 8);
    EXPECT_EQ(table().getNumRows(), 1);
    EXPECT_TRUE(grid().isOccupied(11));

    // Reported from another thread (the import's), it is taken in on the message thread.
    ASSERT_TRUE(db->execDML("UPDATE FdFixtures SET Name='Zoomer' WHERE Name='Zoom'"));
    std::thread importer([this] { window->dbChanged("FdChannels", 1, dbChangeComplete); });
    importer.join();
    EXPECT_EQ(item({"Zed", "Zoomer"}), nullptr);
    pumpMessages(50);
    EXPECT_NE(item({"Zed", "Zoomer"}), nullptr);
}

TEST_F(PatchWindowTest, DropPatchesCopiesThatReachTheEngine)
{
    open();
    ChangeCounter changes("PatchedFixtures");
    ASSERT_TRUE(dragOver(item({"Generic", "Spot Moving Head", "Standard"}), 37, 3));
    EXPECT_EQ(grid().getChannelsPerFixture(), spotStandardChannels);
    EXPECT_EQ(grid().getHoverStart(), 37);

    typing.answerForm({" 101"});
    drop(37);
    ASSERT_EQ(typing.forms.size(), 1u);
    EXPECT_EQ(typing.forms[0].text, "Device number of the first fixture?");
    EXPECT_EQ(typing.forms[0].title, "");
    EXPECT_EQ(grid().getHoverStart(), -1);
    EXPECT_EQ(rows("SELECT DeviceNumber,DmxUniverse,DmxChannel,CustomName,FixtureModeID FROM PatchedFixtures "
                   "ORDER BY DeviceNumber"),
              juce::StringArray({"101|0|37|Spot Moving Head:Standard 1/3|9000601",
                                 "102|0|49|Spot Moving Head:Standard 2/3|9000601",
                                 "103|0|61|Spot Moving Head:Standard 3/3|9000601"}));
    EXPECT_EQ(changes.count, 1);

    // The table, the grid and the engine's channel tables followed.
    EXPECT_EQ(table().getNumRows(), 3);
    EXPECT_EQ(table().getCellText(1, PatchedFixturesTbl::fixtureColumn), "Spot Moving Head:Standard");
    EXPECT_EQ(table().getCellText(2, PatchedFixturesTbl::addressColumn), "1:62");
    EXPECT_EQ(grid().getLabels()[0], "101:Spot Moving Head:Standard 1/3");
    EXPECT_TRUE(grid().isOccupied(72));
    EXPECT_FALSE(grid().isOccupied(73));
    EXPECT_EQ(engine->getChannelCategory(37), 1);    // pan of the first copy
    EXPECT_EQ(engine->getDefaultValue(61 + 3), 255); // shutter of the third
    EXPECT_EQ(engine->getChannelCategory(73), 0);

    // One copy carries the full name alone.
    ASSERT_TRUE(dragOver(item({"Generic", "Spot Moving Head", "Standard"}), 0, 1));
    typing.answerForm({"7"});
    drop(0);
    EXPECT_EQ(rows("SELECT CustomName FROM PatchedFixtures WHERE DeviceNumber=7"),
              juce::StringArray({"Spot Moving Head:Standard"}));
}

TEST_F(PatchWindowTest, PreviewAndDropCases)
{
    open();
    patch(spotStandard, 0, 0, 1); // channels 0-11
    grid().syncWithDb();
    auto* standard = item({"Generic", "Spot Moving Head", "Standard"});
    auto* rgbwSix = item({"Generic", "LED Par RGBW", "6 channel"});
    ASSERT_NE(rgbwSix, nullptr);

    struct Case
    {
        const char* what;
        AvailableTreeItem* mode;
        int channel, copies, expected;
    };
    const Case cases[] = {
        {"over channel 510 with a 4-channel block", item({"Generic", "LED Par RGBW", "4 channel"}), 509, 1,
         508},
        {"over the patched fixture", standard, 4, 1, 12},
        {"100 copies of 6 channels", rgbwSix, 100, 100, -1},
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(dragOver(c.mode, c.channel, c.copies)) << c.what;
        EXPECT_EQ(grid().getHoverStart(), c.expected) << c.what;
        grid().itemDragExit(dragDetails(c.channel));
        EXPECT_EQ(grid().getHoverStart(), -1);
    }

    // Without a placement the drop asks nothing and patches nothing.
    ASSERT_TRUE(dragOver(rgbwSix, 100, 100));
    drop(100);
    EXPECT_TRUE(typing.forms.empty());
    EXPECT_EQ(rows("SELECT count(*) FROM PatchedFixtures"), juce::StringArray({"1"}));
}

// A generic dimmer (the command line's "patch") is a one-channel fixture: the grid
// shows its cell, and a drop finds the cell taken, as for any other fixture.
TEST_F(PatchWindowTest, GenericDimmersTakeOneCellOfTheGrid)
{
    open();
    db->startTransaction(); // as the command line patches a range
    PatchWindow::patchDimmer(10, 0, 4);
    PatchWindow::patchDimmer(11, 0, 5);
    PatchWindow::patchDimmer(12, 0, 511);
    PatchWindow::patchDimmer(13, 1, 0);
    ASSERT_TRUE(db->endTransaction());
    EXPECT_EQ(table().getNumRows(), 4);
    EXPECT_EQ(grid().getLabels(), juce::StringArray({"10:Dim10", "11:Dim11", "12:Dim12"}));
    for (const auto& [channel, taken] :
         {std::pair{3, false}, {4, true}, {5, true}, {6, false}, {510, false}, {511, true}})
        EXPECT_EQ(grid().isOccupied(channel), taken) << channel;

    // A 4-channel block dragged over channel 3 cannot begin at 2 or 3 without
    // covering a dimmer: it goes behind them.
    ASSERT_TRUE(dragOver(item({"Generic", "LED Par RGBW", "4 channel"}), 3, 1));
    EXPECT_EQ(grid().getHoverStart(), 6);
}

TEST_F(PatchWindowTest, DeviceNumbersThatAreRefused)
{
    open();
    patch(-1, 5, 0, 102, "Dim102");
    auto* rgbw = item({"Generic", "LED Par RGBW", "4 channel"});

    // No whole number from 1 up: the console line, an error box, nothing created.
    struct Refused
    {
        const char* text;
        const char* why;
    };
    const Refused refusals[] = {
        {"first", "is not a value"},         {"7abc", "is not a value"},
        {"1,5", "is no whole number"},       {"-1", "is outside 1 to 1000000000"},
        {"0", "is outside 1 to 1000000000"}, {"", "is not a value"},
    };
    for (const auto& r : refusals)
    {
        typing.clear();
        takePendingConsoleText();
        ASSERT_TRUE(dragOver(rgbw, 0, 3));
        typing.answerForm({r.text});
        drop(0);
        ASSERT_EQ(typing.count(), 2u) << r.text;
        EXPECT_EQ(typing.requests()[1].title, "Error");
        EXPECT_EQ(typing.requests()[1].text, "Device number not recognised - try again.");
        EXPECT_EQ(rows("SELECT count(*) FROM PatchedFixtures"), juce::StringArray({"1"})) << r.text;
        const auto console = takePendingConsoleText();
        EXPECT_TRUE(
            console.contains("Device number: \"" + juce::String(r.text) + "\" " + r.why + " (nothing kept)"))
            << r.text << ": " << console;
    }

    // Cancel: nothing either.
    ASSERT_TRUE(dragOver(rgbw, 0, 3));
    typing.type("101");
    typing.queueAnswer(1);
    drop(0);
    EXPECT_EQ(rows("SELECT count(*) FROM PatchedFixtures"), juce::StringArray({"1"}));

    // 101 to 103 where 102 is taken: that copy alone is refused, the others land.
    typing.clear();
    ChangeCounter changes("PatchedFixtures");
    ASSERT_TRUE(dragOver(rgbw, 0, 3));
    typing.answerForm({"101"});
    drop(0);
    EXPECT_EQ(
        rows("SELECT DeviceNumber,DmxChannel,CustomName FROM PatchedFixtures WHERE DmxUniverse=0 ORDER BY "
             "DeviceNumber"),
        juce::StringArray({"101|0|LED Par RGBW:4 channel 1/3", "103|8|LED Par RGBW:4 channel 3/3"}));
    ASSERT_EQ(typing.count(), 2u);
    EXPECT_EQ(typing.requests()[1].title, "Error");
    EXPECT_TRUE(typing.requests()[1].text.contains("102"));
    EXPECT_EQ(changes.count, 1);
}

TEST_F(PatchWindowTest, SecondUniverseAndDimmers)
{
    open();
    PatchWindow::patchDimmer(12, 0, 0);
    EXPECT_EQ(table().getCellText(0, PatchedFixturesTbl::fixtureColumn), "Dimmer");
    EXPECT_EQ(table().getCellText(0, PatchedFixturesTbl::customNameColumn), "Dim12");
    EXPECT_EQ(table().getCellText(0, PatchedFixturesTbl::addressColumn), "1:1");
    EXPECT_EQ(table().getCellText(0, PatchedFixturesTbl::panColumn), "Normal");
    // A generic dimmer takes its one cell and pushes a drop aside.
    EXPECT_TRUE(grid().isOccupied(0));
    EXPECT_FALSE(grid().isOccupied(1));
    auto* rgbw = item({"Generic", "LED Par RGBW", "4 channel"});
    ASSERT_TRUE(dragOver(rgbw, 0));
    EXPECT_EQ(grid().getHoverStart(), 1);

    window->getPatchPanel().setCurrentTabIndex(1);
    EXPECT_EQ(grid().getUniverse(), 1);
    EXPECT_TRUE(grid().getLabels().isEmpty());
    ASSERT_TRUE(dragOver(rgbw, 16));
    typing.answerForm({"20"});
    drop(16);
    EXPECT_EQ(rows("SELECT DmxUniverse,DmxChannel FROM PatchedFixtures WHERE DeviceNumber=20"),
              juce::StringArray({"1|16"}));
    EXPECT_EQ(grid().getLabels(), juce::StringArray({"20:LED Par RGBW:4 channel"}));
    EXPECT_EQ(engine->getChannelCategory(512 + 16), 2); // red
}

// "Get new fixtures..." was cut off ("Get new fixtu") where the patch window's left
// panel is narrow: the button keeps the width its text needs and stays inside its box.
TEST_F(PatchWindowTest, GetNewFixturesShowsItsWholeTextAtNarrowWidths)
{
    for (int width : {340, 420, 700})
    {
        TreeAndSlider panel;
        panel.setSize(width, 500);
        auto& button = panel.getFixturesButton();
        EXPECT_TRUE(buttonTextFits(dynamic_cast<juce::TextButton&>(button))) << width;
        EXPECT_GE(button.getX(), 0) << width;
        EXPECT_LE(button.getRight(), button.getParentWidth()) << width;
        EXPECT_GT(panel.getCopies().getWidth(), 0) << width;
    }
}
