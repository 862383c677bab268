/*
 * Plays a user's session in the import window against a fake fixture server. Each test puts its
 * steps into host.drive and starts the dialog with runFixtureImportDialog; the steps run while the
 * window is open, and the checks after that call see what is left once it has closed. Opening a
 * manufacturer fetches its fixtures, a click selects one, and the button asks before it writes to
 * the library. The server counts requests and `prompts` answers the boxes from a queue, so answers
 * must be queued before the click that needs them.
 */
#include "ui/ImportWindowTestSupport.h"

#include "fixtures/FixtureImport.h"

#include <set>

// Browsing the online library in the import window and importing from it.

TEST_F(ImportWindowTest, AManufacturerFetchesItsFixturesOnceAndAClickOnAFixtureEnablesTheImport)
{
    host.drive = [this](ImportWindow& window)
    {
        auto& panel = window.getPanel();
        auto* acme = manufacturer(window, 0);
        // The fetch is finished when setOpen returns, so the children can be checked without
        // pumping messages.
        acme->setOpen(true);
        EXPECT_EQ(childNames(acme), juce::StringArray({"Spot 300", "Wash 100"}));
        EXPECT_EQ(child(acme, 1)->getOnlineId(), 43u);
        EXPECT_FALSE(child(acme, 0)->mightContainSubItems());
        EXPECT_EQ(server.count("fd_fixtures.php?ID=3"), 1);
        acme->setOpen(false);
        acme->setOpen(true);
        // Closing and reopening added no request: the total is still the one from the first
        // opening.
        EXPECT_EQ(server.count("fd_fixtures.php"), 1);
        EXPECT_EQ(acme->getNumSubItems(), 2);

        // A manufacturer without fixtures opens empty, without a message.
        manufacturer(window, 1)->setOpen(true);
        EXPECT_EQ(manufacturer(window, 1)->getNumSubItems(), 0);
        EXPECT_EQ(prompts.count(), 0u);

        struct Step
        {
            juce::TreeViewItem* item;
            ImportTreeItem* selected;
        };
        // Goes from a fixture to a manufacturer, to the root and straight to another fixture, so
        // the selection has to be both cleared and replaced.
        const Step steps[] = {
            {child(acme, 1), child(acme, 1)}, {acme, nullptr},
            {child(acme, 0), child(acme, 0)}, {panel.getRootItem(), nullptr},
            {child(acme, 1), child(acme, 1)}, {child(acme, 0), child(acme, 0)},
        };
        for (const auto& s : steps)
        {
            SCOPED_TRACE(s.item->getUniqueName());
            click(window, s.item);
            EXPECT_EQ(panel.getSelectedFixture(), s.selected);
            EXPECT_EQ(panel.importButton->isEnabled(), s.selected != nullptr);
            // The tree marks any clicked item, while getSelectedFixture() is null for a
            // manufacturer or the root. The button follows the latter.
            EXPECT_TRUE(s.item->isSelected());
        }
    };
    runFixtureImportDialog(host);
    // If no window had opened, the checks inside the lambda would not have run and the test would
    // pass for nothing.
    EXPECT_EQ(host.windowsRun, 1);
}

TEST_F(ImportWindowTest, AFailedFixtureListShowsTheErrorAndOpeningAgainRetries)
{
    // Only the fixture lists fail; the manufacturers still load, so the window opens.
    server.failRequests("fd_fixtures.php");
    host.drive = [this](ImportWindow& window)
    {
        auto* acme = manufacturer(window, 0);
        acme->setOpen(true);
        // An ASSERT, because the following lines read the first request.
        ASSERT_EQ(prompts.count(), 1u);
        EXPECT_EQ(prompts.requests()[0].title, "Error");
        EXPECT_EQ(prompts.requests()[0].text, "Failed contacting 127.0.0.1, please check you have a working "
                                              "internet connection and try again.");
        EXPECT_EQ(prompts.requests()[0].icon, PromptRequest::Icon::none);
        EXPECT_EQ(acme->getNumSubItems(), 0);
        // This flag is what lets the next opening ask again; set after a failure, it would leave
        // the manufacturer empty for as long as the window is open.
        EXPECT_FALSE(acme->haveFetchedChildren());

        server.clearFailures();
        // The item is still open after the failure, and only a change from closed to open starts a
        // fetch.
        acme->setOpen(false);
        acme->setOpen(true);
        EXPECT_EQ(childNames(acme), juce::StringArray({"Spot 300", "Wash 100"}));
        // The failed request is counted as well: one failure and one success.
        EXPECT_EQ(server.count("fd_fixtures.php"), 2);
        EXPECT_EQ(prompts.count(), 1u);
    };
    runFixtureImportDialog(host);
}

TEST_F(ImportWindowTest, AFailedManufacturerListShowsTheErrorAndClosesTheWindowUnused)
{
    server.failRequests("fd_manufacturers2.php");
    // Registered before the dialog runs, so a change reported by the failed attempt would be
    // counted below too.
    LibraryObserver seen(db);
    runFixtureImportDialog(host);

    EXPECT_EQ(host.windowsRun, 0);
    ASSERT_EQ(prompts.count(), 1u);
    EXPECT_EQ(prompts.requests()[0].title, "Error");
    EXPECT_TRUE(prompts.requests()[0].text.startsWith("Failed contacting 127.0.0.1"));
    // The hold is gone: the next change reaches the observers at once.
    EXPECT_EQ(db->getHoldCount(), 0);
    EXPECT_FALSE(FixtureImport::isBusy());
    // Sent by hand to test the hold: were one left over, the change would wait and the observer's
    // list would stay empty.
    db->notifyObs("FdManufacturers", 1, dbChangeComplete);
    EXPECT_EQ(seen.get().size(), 1u);
}

TEST_F(ImportWindowTest, ImportingAsksFirstWritesTheLibraryAndTellsObserversOnceWhenTheWindowCloses)
{
    LibraryObserver seen(db);
    host.drive = [&](ImportWindow& window)
    {
        auto& panel = window.getPanel();
        auto* acme = manufacturer(window, 0);
        acme->setOpen(true);

        // Nothing selected: the button does nothing.
        panel.buttonClicked(panel.importButton);
        EXPECT_EQ(prompts.count(), 0u);

        // "No": nothing is imported.
        click(window, child(acme, 1));
        // Answers are indices into the box's buttons {"Yes", "No"}, so 1 declines and 0 further
        // down accepts.
        prompts.queueAnswer(1);
        panel.importButton->triggerClick();
        // triggerClick only posts the click; the box is not asked for until messages are handled.
        pumpMessages(50);
        ASSERT_EQ(prompts.count(), 1u);
        const auto asked = prompts.requests()[0];
        EXPECT_EQ(asked.title, "Import single fixture");
        EXPECT_EQ(asked.text, "Import Acme : Wash 100\n\nDo you want to continue?");
        EXPECT_EQ(asked.buttons, juce::StringArray({"Yes", "No"}));
        EXPECT_EQ(asked.icon, PromptRequest::Icon::none);
        // After "No" neither the modes are fetched nor any of the six library tables written.
        EXPECT_EQ(server.count("fd_fixturemodes.php"), 0);
        EXPECT_EQ(libraryCounts(), std::vector<int>(6, 0));

        // "Yes" for two fixtures.
        for (int i : {0, 1})
        {
            click(window, child(acme, i));
            prompts.queueAnswer(0);
            panel.importButton->triggerClick();
            pumpMessages(50);
        }
        // One "No" and two "Yes": a successful import shows no further box.
        EXPECT_EQ(prompts.count(), 3u);
        // The inner query sorts first, because group_concat alone promises no order.
        EXPECT_EQ(text("SELECT group_concat(Name, ',') FROM (SELECT Name FROM FdFixtures ORDER BY Name)"),
                  "Spot 300,Wash 100");
        EXPECT_EQ(text("SELECT Name FROM FdManufacturers"), "Acme");
        EXPECT_EQ(count("SELECT count(*) FROM FdFixtureModes WHERE FixtureModeID IN (501, 502, 601)"), 3);
        // The three ranges of the gobo wheel, Open, Star and Spin, reached through the channel's
        // modes.
        EXPECT_EQ(
            count("SELECT count(*) FROM FdChannelRange r JOIN FdChannelModes m USING(ChannelModeID) JOIN "
                  "FdChannels c USING(ChannelID) WHERE c.FixtureModeID=502 AND c.Name='Gobo'"),
            3);

        // The window stays as it was, and nobody has heard of the imports yet.
        EXPECT_TRUE(window.isShowing());
        EXPECT_EQ(childNames(acme), juce::StringArray({"Spot 300", "Wash 100"}));
        EXPECT_EQ(panel.getSelectedFixture(), child(acme, 1));
        // Changes are held back while the window is open, although the rows are already in the
        // library.
        EXPECT_TRUE(seen.get().empty());
    };
    runFixtureImportDialog(host);

    // Two imports wrote to the same tables, yet each table is reported a single time, after the
    // window has closed.
    expectEachLibraryTableReportedOnce(seen.get());
}

// Records the library cannot hold are left out of an import; the window lists them
// under the tree until the next import.
TEST_F(ImportWindowTest, TheWindowShowsTheRecordsAnImportLeftOut)
{
    using Channel = FakeFixtureServer::Channel;
    const Channel dim{1, "Dimmer", 7, 0, 0, 255};
    // Makes the fixture the third child of Acme, after "Spot 300" and "Wash 100", which is why
    // index 2 is imported below.
    server.listFixture(3, 44, "Odd 1");
    // Holds three records to be refused, a mode with id 0, a channel 513, one past the 512 of a
    // DMX universe, and a channel of category 9, next to one good channel in a good mode.
    server.addFixture(
        "Acme", "Odd 1", 44,
        {{0, "Nothing", {dim}},
         {701, "Basic", {dim, Channel{513, "Far", 7, 0, 0, -1}, Channel{2, "Fx", 9, 0, 0, -1}}}});
    host.drive = [&](ImportWindow& window)
    {
        auto& panel = window.getPanel();
        auto* acme = manufacturer(window, 0);
        acme->setOpen(true);
        // Taken while the report is hidden, as the measure for how much room the tree gives up and
        // gets back.
        const auto fullTree = panel.treeView->getBounds();
        EXPECT_FALSE(panel.report->isVisible());

        // One complete import: select, queue "Yes", click, and let the posted click be handled.
        auto import = [&](int index)
        {
            click(window, child(acme, index));
            prompts.queueAnswer(0);
            panel.importButton->triggerClick();
            pumpMessages(50);
        };
        import(2);
        // A refused channel does not take its mode along: mode 701 arrives with the one channel
        // that fits.
        EXPECT_EQ(
            text("SELECT group_concat(ChannelNumber || ' ' || Name) FROM FdChannels WHERE FixtureModeID=701"),
            "1 Dimmer");
        EXPECT_TRUE(panel.report->isShowing());
        EXPECT_TRUE(panel.report->isReadOnly());
        EXPECT_EQ(panel.report->getText(), "Imported Acme : Odd 1 without these records:\n"
                                           "mode \"Nothing\": mode id 0\n"
                                           "mode \"Basic\", channel \"Far\": channel number 513\n"
                                           "mode \"Basic\", channel \"Fx\": category 9");
        // Between the tree, which gives up its foot, and the import button.
        const auto report = panel.report->getBounds();
        // Setting both heights to 0 compares position and width only, since the height is meant to
        // shrink.
        EXPECT_EQ(panel.treeView->getBounds().withHeight(0), fullTree.withHeight(0));
        EXPECT_GT(report.getY(), panel.treeView->getBottom());
        EXPECT_EQ(report.getBottom(), fullTree.getBottom());
        EXPECT_LT(report.getBottom(), panel.importButton->getY());
        EXPECT_GT(report.getHeight(), 40);
        EXPECT_EQ(report.getX(), fullTree.getX());
        EXPECT_EQ(report.getWidth(), fullTree.getWidth());

        // Resizing keeps it; a clean import takes it away and gives the tree back its room.
        window.setSize(600, 650);
        EXPECT_TRUE(panel.report->isShowing());
        // The same foot the tree has without a report, 55 pixels above the panel's lower edge, so
        // the report takes its room from the tree and not from the button.
        EXPECT_EQ(panel.report->getBottom(), panel.getHeight() - 55);
        import(1);
        // "Wash 100" has nothing to leave out, so the old list must not stay behind.
        EXPECT_FALSE(panel.report->isVisible());
        EXPECT_EQ(panel.treeView->getBottom(), panel.getHeight() - 55);
    };
    runFixtureImportDialog(host);
}
