/*
 * Checks how stored event mappings become the rows of a table: their order, and the readable names
 * for source, event and action. Mappings go into the database through EventMappingModel in mixed
 * order, MappingRows::load() reads them back, and each row is compared with its expected texts.
 * The title shown when a mapping is edited is checked as well.
 */
#include "preferences/MappingRows.h"

#include "base/TriggerSourceNames.h"
#include "database/DbTestSupport.h"
#include "database/EventMappingModel.h"
#include "ui/Languages.h"

#include <gtest/gtest.h>

class MappingRowsTest : public ShowDbTest
{
protected:
    void SetUp() override
    {
        // The database must be open before the mappings can be cleared, so the base class comes
        // first. Clearing them makes the row count exactly that of the test.
        ShowDbTest::SetUp();
        loadTriggerSourceNames();
        Languages::initGUI();
        db->execDML("DELETE FROM EventMappings");
    }
};

TEST_F(MappingRowsTest, RowsInTableOrderWithTheirTexts)
{
    struct Row
    {
        int source;
        const char* event;
        int action;
        const char* param;
    };
    // In "144:60:100" the status 144 is a note-on on channel 1 and 60 the note, giving "Note
    // 1/60"; 176 is a controller change on channel 1. Wing keys are shown counted from 1, so a
    // stored 20 reads as key 21.
    const Row stored[] = {{6, "7:1:0:6", 3, ""},  {2, "144:60:100", 10, "2"}, {1, "ctrl + P", 5, ""},
                          {6, "7:1:0:20", 4, ""}, {2, "176:7:0", 13, ""},     {4, "2.5", 25, "x"},
                          {-1, "odd", -1, ""},    {2, "248", 1, ""}};
    for (const auto& r : stored)
        EventMappingModel().addEventMapping(r.source, r.event, r.action, r.param);

    const auto rows = MappingRows::load();
    ASSERT_EQ(rows.size(), 8);
    struct Expected
    {
        const char *source, *event, *action;
    };
    // By source, then by the event text in text order ("7:1:0:20" before "7:1:0:6").
    const Expected expected[] = {
        {"", "odd", ""},
        {"Keyboard", "ctrl + P", "Show/hide programmer window"},
        {"MIDI", "Note 1/60", "Show Control: Submaster Run/Pause"},
        {"MIDI", "CC1/7", "Show Control: SET GRAND MASTER"},
        {"MIDI", "(unknown MIDI event)", "Type on command line"}, // missing bytes read 0
        {"Delay", "2.5", ""},
        {"Wing", "Encoder Wing Key 21", "Show/hide device browser"},
        {"Wing", "Encoder Wing Key 7", "Show/hide library window"},
    };
    for (int i = 0; i < rows.size(); ++i)
    {
        const auto* row = rows.rowAt(i);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->sourceName, expected[i].source) << i;
        EXPECT_EQ(row->eventDisplayText, expected[i].event) << i;
        EXPECT_EQ(row->actionName, expected[i].action) << i;
    }
    EXPECT_EQ(rows.rowAt(2)->eventText, "144:60:100");
    EXPECT_EQ(rows.rowAt(2)->actionParam, "2");
    EXPECT_EQ(rows.rowAt(8), nullptr);
    EXPECT_EQ(rows.rowAt(-1), nullptr);

    EXPECT_EQ(MappingRows::editTitle(2, "144:60:100"), "Note 1/60");
    EXPECT_EQ(MappingRows::editTitle(1, "ctrl + P"), "Keyboard ctrl + P");
    // Source 12 has no name here, so just the separating space stands before the event.
    EXPECT_EQ(MappingRows::editTitle(12, "x"), " x");
}
