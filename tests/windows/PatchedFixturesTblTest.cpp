/*
 * Exercises the table of patched fixtures: its cell texts, editing by a second click, renaming,
 * moving, inverting and deleting. Each test starts from the same three rows, sets the selection in
 * the list box, queues the answers to the coming dialogs and then clicks. The effects are read
 * from the table, the database, the grid and the engine's channel tables. Answers must be queued
 * before the click that opens the dialog.
 */
#include "windows/PatchTestSupport.h"

#include "base/TermMsg.h"

namespace
{
class PatchedFixturesTblTest : public PatchWindowTest
{
protected:
    void SetUp() override
    {
        // The base setup provides the database that patch() writes to. The window opens last, so
        // it finds the three fixtures already there.
        PatchWindowTest::SetUp();
        // Device numbers order the rows: 1, 2, 3.
        spot = patch(spotStandard, 0, 0, 1, "Spot A");
        // The spot's 12 channels fill 0 to 11. This one starts at 21, which leaves a gap and shows
        // as "1:22".
        rgbw = patch(9000301, 0, 9 + 12, 2, "Par B");
        patch(spotStandard, -1, 0, 3, "Spare");
        open();
    }

    // The last argument of selectRow keeps the rows selected before, so the rows add up after the
    // initial clearing.
    void select(std::initializer_list<int> rowsToSelect)
    {
        auto& box = table().getTableBox();
        box.deselectAllRows();
        for (int r : rowsToSelect)
            box.selectRow(r, false, false);
    }
    // A click elsewhere, then a first click that selects and a second that edits.
    void editCell(int row, int column)
    {
        // Moves the "clicked last" mark to another row, so that the next click counts as a first
        // one whatever happened before. For row 0 the clicks go to rows 1, 0, 0. The device number
        // column opens no dialog, and the selection made by select() outlasts these clicks.
        table().clickCell(row == 0 ? 1 : 0, PatchedFixturesTbl::deviceNumberColumn);
        table().clickCell(row, column);
        table().clickCell(row, column);
    }
    juce::StringArray column(int columnId)
    {
        juce::StringArray texts;
        for (int r = 0; r < table().getNumRows(); ++r)
            texts.add(table().getCellText(r, columnId));
        return texts;
    }

    int spot = 0, rgbw = 0;
};
} // namespace

TEST_F(PatchedFixturesTblTest, ShowsEveryFixtureByDeviceNumber)
{
    EXPECT_EQ(column(PatchedFixturesTbl::deviceNumberColumn), juce::StringArray({"1", "2", "3"}));
    EXPECT_EQ(column(PatchedFixturesTbl::fixtureColumn),
              juce::StringArray(
                  {"Spot Moving Head:Standard", "LED Par RGBW:4 channel", "Spot Moving Head:Standard"}));
    // Stored numbers count from 0 and shown ones from 1: universe 0, channel 21 reads "1:22", and
    // universe -1 reads "Not Patched".
    EXPECT_EQ(column(PatchedFixturesTbl::addressColumn), juce::StringArray({"1:1", "1:22", "Not Patched"}));
    EXPECT_EQ(table().getTitleLabel().getText(), "Patched Devices");
    // The argument true counts only the visible columns.
    EXPECT_EQ(table().getTableBox().getHeader().getNumColumns(true), 6);
}

TEST_F(PatchedFixturesTblTest, OnlyASecondClickOnTheRowClickedLastEdits)
{
    select({0});
    table().clickCell(0, PatchedFixturesTbl::customNameColumn);
    EXPECT_EQ(typing.count(), 0u);
    // Row 0 is now the row clicked last, yet these two columns cannot be edited, so further clicks
    // still open nothing.
    for (int c : {PatchedFixturesTbl::deviceNumberColumn, PatchedFixturesTbl::fixtureColumn})
        table().clickCell(0, c);
    EXPECT_EQ(typing.count(), 0u);

    typing.queueAnswer(1); // Cancel
    table().clickCell(0, PatchedFixturesTbl::customNameColumn);
    ASSERT_EQ(typing.forms.size(), 1u);
    EXPECT_EQ(typing.forms[0].text, "Enter a custom name:");
    // Nothing was queued to type, so this is the text the dialog itself filled in: the current
    // name.
    EXPECT_EQ(typing.forms[0].fields[0].text, "Spot A");
    EXPECT_EQ(column(PatchedFixturesTbl::customNameColumn), juce::StringArray({"Spot A", "Par B", "Spare"}));

    // Another row: its first click only selects again.
    select({1});
    table().clickCell(1, PatchedFixturesTbl::panColumn);
    EXPECT_EQ(typing.count(), 1u);
}

// Several selected rows get the name plus a number counted from the top row. A single row gets the
// name alone, as "Back" shows.
TEST_F(PatchedFixturesTblTest, RenamesTheSelectionFromTheTop)
{
    select({0, 1, 2});
    typing.answerForm({"Front"});
    editCell(0, PatchedFixturesTbl::customNameColumn);
    EXPECT_EQ(column(PatchedFixturesTbl::customNameColumn),
              juce::StringArray({"Front 1", "Front 2", "Front 3"}));

    select({1});
    typing.answerForm({"Back"});
    editCell(1, PatchedFixturesTbl::customNameColumn);
    EXPECT_EQ(column(PatchedFixturesTbl::customNameColumn),
              juce::StringArray({"Front 1", "Back", "Front 3"}));
}

TEST_F(PatchedFixturesTblTest, MovesTheSelectionAndTheEngineFollows)
{
    // 1:1 and 1:22 to universe 2, channel 1: the second keeps its distance.
    select({0, 1});
    typing.answerForm({"2", "1"});
    // The clicked spot goes to the typed address, and the par, 21 channels behind it, lands at
    // 2:22.
    editCell(0, PatchedFixturesTbl::addressColumn);
    ASSERT_EQ(typing.forms.size(), 1u);
    EXPECT_EQ(typing.forms[0].fields[0].label, "Universe (1-8)");
    EXPECT_EQ(typing.forms[0].fields[0].text, "2"); // what was typed over "1"
    EXPECT_EQ(column(PatchedFixturesTbl::addressColumn), juce::StringArray({"2:1", "2:22", "Not Patched"}));
    EXPECT_EQ(engine->getChannelCategory(512), 1);      // the spot's pan
    // The engine's tables run on across universes with 512 channels each, so universe 2, channel
    // 22 is index 512 + 21. The old place at index 0 must be empty again.
    EXPECT_EQ(engine->getChannelCategory(512 + 21), 2); // the par's red
    EXPECT_EQ(engine->getChannelCategory(0), 0);

    // An unpatched fixture's dialog starts at universe 0.
    select({2});
    // Cancelled with no text queued, so the form recorded keeps its initial values: universe -1
    // and channel 0, each shown one higher.
    typing.queueAnswer(1);
    editCell(2, PatchedFixturesTbl::addressColumn);
    EXPECT_EQ(typing.forms.back().fields[0].text, "0");
    EXPECT_EQ(typing.forms.back().fields[1].text, "1");
}

TEST_F(PatchedFixturesTblTest, MovesOutsideTheUniversesAreRefused)
{
    struct Case
    {
        const char* what;
        std::vector<int> rows;
        // Left empty where both fields are valid numbers and only the resulting placement is
        // refused; the console is not checked then.
        juce::String universe, channel;
        // The console line of a refused field; the first fixture sits at 1:1.
        juce::String line = {};
    };
    // In the last two cases the numbers are in range but the fixtures do not fit. Start 502 would
    // need channels 502 to 513. With 8:500 the spot fits up to 511, but the par 21 channels on
    // would fall into a ninth universe, so neither of them moves.
    const Case cases[] = {
        {"universe 9", {0}, "9", "1", "Universe: \"9\" is outside 1 to 8 (1 kept)"},
        {"not a number", {0}, "one", "1", "Universe: \"one\" is not a value (1 kept)"},
        {"letters after the universe", {0}, "7abc", "1", "Universe: \"7abc\" is not a value (1 kept)"},
        {"a negative universe", {0}, "-1", "1", "Universe: \"-1\" is outside 1 to 8 (1 kept)"},
        {"a decimal comma in the channel", {0}, "2", "1,5", "Channel: \"1,5\" is no whole number (1 kept)"},
        {"a blank channel", {0}, "2", "", "Channel: \"\" is not a value (1 kept)"},
        {"channel 513", {0}, "1", "513", "Channel: \"513\" is outside 1 to 512 (1 kept)"},
        {"a 12-channel fixture past channel 512", {0}, "1", "502"},
        {"the second fixture past universe 8", {0, 1}, "8", "500"},
    };
    for (const auto& c : cases)
    {
        // Taken anew for each case; a refused move has to leave all rows as they were, not just
        // the selected ones.
        const auto before = rows("SELECT DmxUniverse,DmxChannel FROM PatchedFixtures ORDER BY DeviceNumber");
        typing.clear();
        // Throws away older console text, so that the line found below belongs to this case.
        takePendingConsoleText();
        auto& box = table().getTableBox();
        box.deselectAllRows();
        for (int r : c.rows)
            box.selectRow(r, false, false);
        typing.answerForm({c.universe, c.channel});
        editCell(c.rows.front(), PatchedFixturesTbl::addressColumn);
        EXPECT_EQ(rows("SELECT DmxUniverse,DmxChannel FROM PatchedFixtures ORDER BY DeviceNumber"), before)
            << c.what;
        // The form itself and then the error box.
        ASSERT_EQ(typing.count(), 2u) << c.what;
        EXPECT_EQ(typing.requests()[1].title, "Error") << c.what;
        const auto console = takePendingConsoleText();
        if (c.line.isNotEmpty())
            EXPECT_TRUE(console.contains(c.line)) << c.what << ": " << console;
    }
    // The largest start that still fits is taken.
    select({0});
    // Channels 501 to 512 are exactly the spot's 12.
    typing.answerForm({"8", "501"});
    editCell(0, PatchedFixturesTbl::addressColumn);
    EXPECT_EQ(table().getCellText(0, PatchedFixturesTbl::addressColumn), "8:501");
}

// The answer sets the state for the whole selection instead of toggling it: Yes inverts, No
// restores. The unpatched row 2 changes as well, although it has no channel in the engine.
// `invert[0]` is the pan channel of the spot at 1:1.
TEST_F(PatchedFixturesTblTest, InvertsPanAndTilt)
{
    select({0, 2});
    typing.queueAnswer(0); // Yes
    editCell(0, PatchedFixturesTbl::panColumn);
    EXPECT_EQ(typing.requests().back().text, "Invert the pan data for this fixture?");
    EXPECT_EQ(column(PatchedFixturesTbl::panColumn), juce::StringArray({"Inverted", "Normal", "Inverted"}));
    EXPECT_EQ(engine->getChannelTables().invert[0], 1);

    typing.queueAnswer(1); // No sets them back
    editCell(0, PatchedFixturesTbl::panColumn);
    EXPECT_EQ(column(PatchedFixturesTbl::panColumn), juce::StringArray({"Normal", "Normal", "Normal"}));
    EXPECT_EQ(engine->getChannelTables().invert[0], 0);

    typing.queueAnswer(0);
    editCell(0, PatchedFixturesTbl::tiltColumn);
    EXPECT_EQ(typing.requests().back().text, "Invert the tilt data for this fixture?");
    EXPECT_EQ(column(PatchedFixturesTbl::tiltColumn), juce::StringArray({"Inverted", "Normal", "Inverted"}));
}

// Deleting goes by the list box's selection and not by the row clicked last.
TEST_F(PatchedFixturesTblTest, DeleteNeedsASelection)
{
    // A row was clicked, then the selection was cleared: nothing is selected.
    select({0});
    table().clickCell(0, PatchedFixturesTbl::deviceNumberColumn);
    table().getTableBox().deselectAllRows();
    table().getDeleteButton().triggerClick();
    // triggerClick() only posts the click, so the messages must run before the result can be
    // checked.
    pumpMessages(20);
    ASSERT_EQ(typing.count(), 1u);
    EXPECT_EQ(typing.requests()[0].title, "Info");
    EXPECT_EQ(typing.requests()[0].text, "Select a fixture first!");
    EXPECT_EQ(table().getNumRows(), 3);
}

TEST_F(PatchedFixturesTblTest, DeletesTheSelectedRowsInOneChange)
{
    // Created after the setup, so the three patch() calls are not counted. Refusing adds nothing,
    // and deleting two rows must report a single change.
    ChangeCounter changes("PatchedFixtures");
    // Selected without a click on a row beforehand.
    select({0, 1});
    typing.queueAnswer(1); // No
    table().getDeleteButton().triggerClick();
    pumpMessages(20);
    EXPECT_EQ(table().getNumRows(), 3);
    ASSERT_EQ(typing.count(), 1u);
    EXPECT_EQ(typing.requests()[0].title, "Delete patched fixtures");

    typing.queueAnswer(0); // Yes
    table().getDeleteButton().triggerClick();
    pumpMessages(20);
    EXPECT_EQ(rows("SELECT DeviceNumber FROM PatchedFixtures"), juce::StringArray({"3"}));
    EXPECT_EQ(changes.count, 1);
    EXPECT_EQ(column(PatchedFixturesTbl::deviceNumberColumn), juce::StringArray({"3"}));
    EXPECT_FALSE(grid().isOccupied(0));
    EXPECT_EQ(engine->getChannelCategory(0), 0);
    // The proxy of the deleted spot is gone too, looked up by the id that patch() returned.
    EXPECT_EQ(FixtureProxyFactory::getInstance()->getProxyRef(spot), nullptr);
}
