/*
 * Checks how triggers are stored in the Triggers table, found by owner, deleted and turned into
 * key presses, MIDI messages, wing events and display text. Some tests insert rows directly to
 * plant contents of their choosing, while the owner tests go through the model's static functions.
 * A TriggerModel is used here as a handle on a row id, and its decoders fetch the row's contents
 * when they are called.
 */
#include "DbTestSupport.h"

#include "base/TriggerSourceNames.h"
#include "database/MidiBytes.h"
#include "database/TriggerModel.h"

namespace
{
// One cue, one show control and one snapshot, all with id 1, so that a query that
// looks at the wrong owner column finds the wrong triggers.
class TriggerModelTest : public ShowDbTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the inserts below need its open database.
        ShowDbTest::SetUp();
        // The display texts take words such as "Key Wing" from these names, so they must be loaded
        // before a trigger is shown.
        loadTriggerSourceNames();
        const char* rows[] = {
            "INSERT INTO Looks (LookID, Name) VALUES (1, 'look')",
            "INSERT INTO Cuelists (CuelistID, Name) VALUES (1, 'list')",
            "INSERT INTO Cues (CueID, CuelistID, LookID) VALUES (1, 1, 1)",
            "INSERT INTO ShowControls (ShowControlID, LookID, CuelistID) VALUES (1, 1, -1)",
            "INSERT INTO Snapshots (SnapshotID, Name) VALUES (1, 'snap')",
        };
        for (const char* sql : rows)
            db->execQuery(sql);
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with an
        // owner row missing.
        ASSERT_EQ(prompts.count(), 0u);
    }

    // Inserts with plain SQL instead of addTriggerTo(), so that Params can also be a number or
    // NULL. The trigger always belongs to cue 1.
    int insertTrigger(int source, const DbValue& params)
    {
        db->execQuery("INSERT INTO Triggers (CueID, Source, Params) VALUES (1, ?, ?)", {source, params});
        return db->lastInsertId();
    }

    // Keeps the order of the triggers, so comparing the result checks their sequence as well as
    // their identity.
    static std::vector<int> ids(const std::vector<TriggerModel>& triggers)
    {
        std::vector<int> out;
        for (const auto& t : triggers)
            out.push_back(t.id);
        return out;
    }
};
} // namespace

TEST_F(TriggerModelTest, DecodersReadTheRowWhenCalled)
{
    const TriggerModel key(insertTrigger(1, "65:8"));
    EXPECT_EQ(key.getKeyboardTriggerParam(), (TalvoKeyPress{65, 8, 0}));
    // The row changes behind the existing object, and the next read through that object must
    // already give 66 and 2.
    db->execQuery("UPDATE Triggers SET Params='66:2' WHERE TriggerID=?", {key.id});
    EXPECT_EQ(key.getKeyboardTriggerParam(), (TalvoKeyPress{66, 2, 0}));
    EXPECT_EQ(key.getTriggerAsText(), "ctrl + B");

    const TriggerModel midi(insertTrigger(2, "300:1:2"));
    // A MIDI byte keeps the low eight bits of its number: 300 - 256 = 44.
    EXPECT_EQ(bytesOf(midi.getMidiTriggerParam()), (std::vector<int>{44, 1, 2}));

    // The fields are wing type 9, kind 1 for a key, page 2 and index 4. The index counts from 0
    // but is shown from 1, hence "Key 5".
    const TriggerModel wing(insertTrigger(6, "9:1:2:4"));
    const auto event = wing.getWingTriggerParam().event;
    EXPECT_EQ(event.wingType, 9);
    ASSERT_EQ(event.keys.size(), 1u);
    EXPECT_EQ(event.keys[0].page, 2);
    EXPECT_EQ(event.keys[0].index, 4);
    EXPECT_EQ(wing.getTriggerAsText(), "Key Wing Page 2 Key 5");
}

TEST_F(TriggerModelTest, StoredRowsShowTheirTexts)
{
    struct Case
    {
        int source;
        DbValue params;
        const char* shown;
    };
    // The status number carries the channel: 159 is 144 + 15, the sixteenth channel, so it shows
    // as N16.
    const Case cases[] = {
        {2, "144:60:127", "N1.60"},
        {2, "176:7:100", "CC1.7"},
        {2, "159:36:1", "N16.36"},
        {2, "144:60:0", "(unknown MIDI event)"},
        {2, "128:60:64", "(unknown MIDI event)"},
        {4, "5", "DELAY 5"},
        {8, "", "Fader Wing "},
        {8, nullptr, "Fader Wing "}, // a NULL text reads as empty
        {0, "65:0", "(no trigger)"},
        {1, 65, "A"}, // SQLite keeps what it is given: a number reads as its text
    };
    for (const auto& c : cases)
    {
        const TriggerModel trigger(insertTrigger(c.source, c.params));
        SCOPED_TRACE(trigger.getStringField("Params"));
        EXPECT_EQ(trigger.getTriggerAsText(), juce::String(c.shown));
    }
    EXPECT_EQ(prompts.count(), 0u);
}

// A show file may hold any bytes in Params.
TEST_F(TriggerModelTest, BytesThatAreNoTextReadSafely)
{
    // The casts make the first and third values TEXT, while the second stays a blob, so both
    // storage types reach the decoders.
    db->execDML("INSERT INTO Triggers (CueID, Source, Params) VALUES (1, 2, CAST(X'FF3A3930' AS TEXT)), "
                "(1, 1, X'00363500'), (1, 6, CAST(X'393A313AC0' AS TEXT))");
    const auto triggers = TriggerModel::getTriggersOf(TriggerOwner::cue, 1);
    ASSERT_EQ(triggers.size(), 3u);
    EXPECT_EQ(bytesOf(triggers[0].getMidiTriggerParam()), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(triggers[0].getTriggerAsText(), "(unknown MIDI event)");
    EXPECT_EQ(triggers[1].getKeyboardTriggerParam(), (TalvoKeyPress{0, 0, 0}));
    // Type and kind are still read, the missing page and index count as 0, and index 0 is shown as
    // key 1.
    EXPECT_EQ(triggers[2].getTriggerAsText(), "Key Wing Page 0 Key 1"); // "9:1:" then a broken byte
}

TEST_F(TriggerModelTest, AMissingRowIsNoTrigger)
{
    // No row has this id. Every decoder must give its empty value without raising a message box.
    const TriggerModel missing(4711);
    EXPECT_EQ(missing.getTriggerAsText(), "(no trigger)");
    EXPECT_EQ(missing.getKeyboardTriggerParam(), (TalvoKeyPress{0, 0, 0}));
    EXPECT_EQ(bytesOf(missing.getMidiTriggerParam()), (std::vector<int>{0, 0, 0}));
    const auto wing = missing.getWingTriggerParam().event;
    EXPECT_EQ(wing.kind, 0);
    EXPECT_TRUE(wing.keys.empty() && wing.sliders.empty() && wing.flashes.empty() && wing.encoders.empty());
    EXPECT_EQ(prompts.count(), 0u);
}

TEST_F(TriggerModelTest, EachOwnerSeesOnlyItsOwnTriggers)
{
    const struct
    {
        TriggerOwner owner;
        const char* column;
    } owners[] = {{TriggerOwner::cue, "CueID"},
                  {TriggerOwner::showControl, "ShowControlID"},
                  {TriggerOwner::snapshot, "SnapshotID"}};

    // added[i] holds the new ids for owners[i] in the order they were made: two of source 2 with
    // one of source 1 between them.
    std::vector<std::vector<int>> added;
    for (const auto& o : owners)
    {
        // A braced list is evaluated from left to right, so the three inserts happen in the order
        // written.
        added.push_back({TriggerModel::addTriggerTo(o.owner, 1, 2, "144:60:127"),
                         TriggerModel::addTriggerTo(o.owner, 1, 1, "65:0"),
                         TriggerModel::addTriggerTo(o.owner, 1, 2, "176:7:1")});
        // Exactly one owner column is filled.
        const int newest = added.back().back();
        // Each IS NOT NULL counts as 1 or 0 in SQLite, so a sum of 1 together with the named
        // column being 1 shows that the other two are NULL. The column name is joined into the
        // text because a placeholder can stand only for a value.
        EXPECT_EQ(count("SELECT count(*) FROM Triggers WHERE TriggerID=? AND " + juce::String(o.column) +
                            "=1 AND (CueID IS NOT NULL) + (ShowControlID IS NOT NULL) + "
                            "(SnapshotID IS NOT NULL) = 1",
                        {newest}),
                  1)
            << o.column;
    }

    for (size_t i = 0; i < std::size(owners); ++i)
    {
        const auto owner = owners[i].owner;
        const auto& mine = added[i];
        SCOPED_TRACE(owners[i].column);
        EXPECT_EQ(ids(TriggerModel::getTriggersOf(owner, 1)), mine);
        EXPECT_EQ(TriggerModel::getTriggerOf(owner, 1, 2).id, mine[0]); // the oldest of two
        // A source the owner has no trigger for gives a model with id 0.
        EXPECT_EQ(TriggerModel::getTriggerOf(owner, 1, 6).id, 0);
        EXPECT_TRUE(TriggerModel::getTriggersOf(owner, 2).empty());
    }

    // Deleting a source of one owner leaves the others' triggers of that source.
    EXPECT_TRUE(TriggerModel::deleteTriggersOf(TriggerOwner::showControl, 1, 2));
    // Both triggers of source 2 are gone, and the one of source 1 between them stays.
    EXPECT_EQ(ids(TriggerModel::getTriggersOf(TriggerOwner::showControl, 1)),
              (std::vector<int>{added[1][1]}));
    EXPECT_EQ(TriggerModel::getTriggersOf(TriggerOwner::cue, 1).size(), 3u);
    EXPECT_EQ(TriggerModel::getTriggersOf(TriggerOwner::snapshot, 1).size(), 3u);

    // A single trigger goes only when it belongs to the owner named.
    EXPECT_TRUE(TriggerModel::deleteTriggerOf(TriggerOwner::snapshot, 1, added[0][0]));
    // The trigger named belongs to the cue, so nothing of the cue's is removed although the call
    // returned true. The result therefore does not tell whether a row was deleted.
    EXPECT_EQ(TriggerModel::getTriggersOf(TriggerOwner::cue, 1).size(), 3u);
    EXPECT_EQ(prompts.count(), 0u);
}

TEST_F(TriggerModelTest, TextIsStoredExactlyAsGiven)
{
    // Quotes, backslashes, SQL and a non-ASCII letter would each come back changed, or break the
    // statement, if the text were pasted into the SQL unescaped.
    for (const juce::String& params :
         {juce::String("it's"), juce::String("C:\\shows\\intro.wav"),
          juce::String("x'); DROP TABLE Triggers;--"), juce::String::fromUTF8("Pause \xc3\xa0 5")})
    {
        SCOPED_TRACE(params);
        const TriggerModel trigger(TriggerModel::addTriggerTo(TriggerOwner::cue, 1, 3, params));
        ASSERT_GT(trigger.id, 0);
        EXPECT_EQ(trigger.getStringField("Params"), params);
        EXPECT_EQ(trigger.getTriggerAsText(), "Audio " + params);
    }
    // One row for each text, which also shows that the table outlived the DROP text.
    EXPECT_EQ(count("SELECT count(*) FROM Triggers"), 4);
}
