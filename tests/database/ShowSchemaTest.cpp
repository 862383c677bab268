/*
 * Compares a newly created show with a written-out list of its tables and default rows, then tries
 * out its foreign keys and two ways creation can fail. The expected schema is kept as short
 * strings, and the first test builds the same strings from what SQLite reports about each table.
 * Tests on ShowDbTest use the database and prompts of that fixture, while the ShowSchemaCreate
 * tests make their own ScriptedPrompts and delete the TalvoDatabase instance when done. A failing
 * statement shows up as a prompt, so the prompt count tells whether SQLite accepted it.
 */
#include "DbTestSupport.h"

#include "database/ShowSchema.h"

namespace
{
// Columns as "Name type [NN] [=default] [PK]", foreign keys as
// "From>Table.Column onDelete/onUpdate", both in any order.
struct ExpectedTable
{
    const char* name;
    // Must follow the order of the table, as these are compared unsorted; the foreign keys are
    // sorted before they are compared.
    std::vector<const char*> columns;
    std::vector<const char*> foreignKeys;
    // Counts only indexes that come from a UNIQUE constraint, not those made for a primary key or
    // by CREATE INDEX.
    int uniqueConstraints;
    // Decides whether SQLite may hand out the key of a deleted row again: with AUTOINCREMENT it
    // may not.
    bool autoincrement;
};

const char* const noAction = "NO ACTION/NO ACTION";

// The tables stand in their order of creation, which the test checks too, so a new table has to be
// entered at its right place. Defaults are compared as the text written in the schema: "=1.0" and
// "=1" are different.
std::vector<ExpectedTable> expectedTables()
{
    const juce::String na = noAction;
    std::vector<const char*> cueColumns{
        "CueID integer NN PK",         "CuelistID integer NN =0",    "LookID integer NN",
        "NumberMajor integer NN =1",   "NumberMinor integer NN =0",  "Name varchar(45)",
        "Description varchar(100)",    "FadeInTime float(50) NN =1", "HoldTime float(50) NN =1",
        "FadeOutTime float(50) NN =1", "FinishAction integer",       "FinishActionParam varchar(50)"};
    // The result holds bare pointers into these strings, so they must outlive the call; a local
    // vector would leave them dangling.
    static std::vector<std::string> categoryColumns;
    // Filled on the first call only, else each further call would add the columns again. Eight
    // categories with three parts give 24 columns, in the order PosIn, PosHold, PosOut, ColIn and
    // so on, after the 12 fixed ones.
    if (categoryColumns.empty())
        for (const char* category : {"Pos", "Col", "Gobo", "Focus", "Shape", "Beam", "Dim", "Ctrl"})
            for (const char* part : {"In", "Hold", "Out"})
                categoryColumns.push_back(std::string(category) + part + " float(50)");
    // Pointers are taken only once the vector is complete, because growing it can move the strings
    // and make earlier pointers invalid.
    for (const auto& c : categoryColumns)
        cueColumns.push_back(c.c_str());

    return {
        {"AttributeValues",
         {"AttrValueID integer NN PK", "TweakID integer", "Channel integer", "Value integer"},
         {"TweakID>Tweaks.TweakID NO ACTION/NO ACTION"},
         0,
         true},
        {"AudioEvents",
         {"AudioEventID integer NN PK", "CuelistID integer", "Path varchar(1024) NN",
          "Volume float(50) NN =1.0", "FadeInMs integer NN =0", "FadeOutMs integer NN =0",
          "StartTimeMs integer NN =0", "LengthMs integer NN =0"},
         {"CuelistID>Cuelists.CuelistID CASCADE/NO ACTION"},
         0,
         false},
        {"CueTimings",
         {"CueTimingID integer NN PK", "CueID integer NN", "Category integer NN =0",
          "FadeInTime float(50) NN =1", "HoldTime float(50) NN =1", "FadeOutTime float(50) NN =1"},
         {"CueID>Cues.CueID NO ACTION/NO ACTION"},
         1,
         true},
        {"Cuelists",
         {"CuelistID integer NN PK", "Name varchar(45)", "Description varchar(100)", "RunState varchar(45)",
          "IsTemp boolean NN =0", "Number integer NN =0", "Folder varchar(50)"},
         {},
         1,
         true},
        {"Cues",
         cueColumns,
         {"CuelistID>Cuelists.CuelistID NO ACTION/NO ACTION", "LookID>Looks.LookID NO ACTION/NO ACTION"},
         0,
         false},
        {"CuesHavePalettes",
         {"UniqueID integer NN =0 PK", "CueLookID integer NN", "PaletteLookID integer NN", "GroupID integer",
          "SortOrder integer NN =-1"},
         {"GroupID>Groups.GroupID NO ACTION/NO ACTION", "CueLookID>Looks.LookID NO ACTION/NO ACTION",
          "PaletteLookID>Looks.LookID NO ACTION/NO ACTION"},
         0,
         true},
        {"EffectParameters",
         {"EffectParameterID integer NN PK", "EffectID integer NN", "ParamOrder integer",
          "ParamName varchar(45)", "ParamValue varchar(45)"},
         {"EffectID>Effects.EffectID CASCADE/NO ACTION"},
         0,
         true},
        {"Effects",
         {"EffectID integer NN PK", "TweakID integer", "PythonFilename varchar(200)", "Name varchar(45)",
          "Description varchar(200)"},
         {"TweakID>Tweaks.TweakID CASCADE/NO ACTION"},
         0,
         true},
        {"EventMappings",
         {"EventMappingID integer NN PK", "Source integer NN =0", "Event varchar(50)", "Action integer NN =0",
          "ActionParam varchar(50)"},
         {},
         0,
         true},
        {"GroupDevices",
         {"GroupDeviceID integer NN PK", "GroupID integer NN", "DeviceNumber integer NN",
          "OrderInGroup integer NN =0"},
         {"GroupID>Groups.GroupID NO ACTION/NO ACTION"},
         0,
         true},
        {"Groups",
         {"GroupID integer NN PK", "IsLibraryGroup integer NN =0", "Name varchar(50)", "Number integer NN =0",
          "Folder varchar(50)"},
         {},
         0,
         true},
        {"Looks",
         {"LookID integer NN PK", "Name varchar(45)", "Description varchar(100)", "IsPalette boolean NN =0",
          "IsTemp boolean NN =0", "Number integer NN =0", "Folder varchar(50)"},
         {},
         0,
         true},
        {"PatchedFixtures",
         {"PatchedFixtureID integer PK", "FixtureModeID integer", "CustomName text", "DmxUniverse integer",
          "DmxChannel integer", "DeviceNumber integer", "PanMode integer NN =0", "TiltMode integer NN =0"},
         {},
         2,
         true},
        {"ShowControls",
         {"ShowControlID integer NN PK", "LookID integer", "CuelistID integer",
          "PositionInGrid integer NN =0", "IsButton integer NN =1", "FadeIn float(50) NN =0",
          "FadeOut float(50) NN =0", "RadioGroup integer NN =0", "Name varchar(50)",
          "Momentary integer NN =0", "Override integer NN =0"},
         {},
         0,
         true},
        {"SnapshotElements",
         {"SnapshotElementID integer NN PK", "SnapshotID integer", "ShowControlID integer NN",
          "Value float(50) NN =0"},
         {"ShowControlID>ShowControls.ShowControlID CASCADE/CASCADE",
          "SnapshotID>Snapshots.SnapshotID CASCADE/CASCADE"},
         1,
         true},
        {"Snapshots",
         {"SnapshotID integer NN PK", "Name varchar(50) NN", "PositionInGrid integer NN =0"},
         {},
         1,
         true},
        {"Things",
         {"ThingID integer NN PK", "Name varchar(50) NN", "Identifier integer NN =-1", "Value varchar(500)"},
         {},
         0,
         true},
        {"Triggers",
         {"TriggerID integer NN PK", "CueID integer", "ShowControlID integer", "SnapshotID integer",
          "Source integer NN =0", "Params varchar(50)"},
         {"ShowControlID>ShowControls.ShowControlID NO ACTION/NO ACTION",
          "CueID>Cues.CueID NO ACTION/NO ACTION"},
         0,
         true},
        {"Tweaks",
         {"TweakID integer NN PK", "LookID integer", "GroupID integer NN", "SortOrder integer NN =0"},
         {"LookID>Looks.LookID NO ACTION/NO ACTION", "GroupID>Groups.GroupID NO ACTION/NO ACTION"},
         1,
         true},
    };
}

// SQLite need not report foreign keys in the order they were declared, so both sides go through
// this before they are compared. It sorts its own copy, ignoring case, and leaves the caller's
// list as it was.
juce::StringArray sorted(juce::StringArray items)
{
    items.sort(true);
    return items;
}
} // namespace

TEST_F(ShowDbTest, NewShowMatchesTheSchemaTableByTable)
{
    const auto expected = expectedTables();
    juce::StringArray expectedNames;
    for (const auto& t : expected)
        expectedNames.add(t.name);
    // Ordering by rowid gives the order of creation. The name filter drops SQLite's own tables,
    // such as sqlite_sequence, which exists because of the AUTOINCREMENT keys.
    juce::StringArray actualNames;
    for (auto q =
             db->execQuery("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' "
                           "ORDER BY rowid");
         !q.eof(); q.nextRow())
        actualNames.add(q.getStringField(0));
    EXPECT_EQ(actualNames, expectedNames); // also the order of creation

    for (const auto& table : expected)
    {
        // Names the table in each failure message, since the same checks run for all of them.
        SCOPED_TRACE(table.name);
        juce::StringArray columns;
        for (auto q = db->execQuery(juce::String("PRAGMA table_info(") + table.name + ")"); !q.eof();
             q.nextRow())
        {
            // cid, name, type, notnull, dflt_value, pk
            juce::String column =
                juce::String(q.getStringField(1)) + " " + juce::String(q.getStringField(2)).toLowerCase();
            if (q.getIntField(3) != 0)
                column << " NN";
            // A column without a default reports NULL and gets no "=" part, whereas a default of 0
            // still gives " =0".
            if (!q.fieldIsNull(4))
                column << " =" << q.getStringField(4);
            // This is the column's position within the primary key, counted from 1, so 0 means it
            // is not part of it.
            if (q.getIntField(5) != 0)
                column << " PK";
            columns.add(column);
        }
        juce::StringArray expectedColumns;
        for (const char* c : table.columns)
            expectedColumns.add(c);
        EXPECT_EQ(columns, expectedColumns); // in table order

        juce::StringArray keys;
        // SQLite reports the update action before the delete action, and the strings have them the
        // other way round, hence field 6 before field 5. For AudioEvents this gives
        // "CuelistID>Cuelists.CuelistID CASCADE/NO ACTION".
        for (auto q = db->execQuery(juce::String("PRAGMA foreign_key_list(") + table.name + ")"); !q.eof();
             q.nextRow())
            // id, seq, table, from, to, on_update, on_delete, match
            keys.add(juce::String(q.getStringField(3)) + ">" + q.getStringField(2) + "." +
                     q.getStringField(4) + " " + q.getStringField(6) + "/" + q.getStringField(5));
        juce::StringArray expectedKeys;
        for (const char* k : table.foreignKeys)
            expectedKeys.add(k);
        EXPECT_EQ(sorted(keys), sorted(expectedKeys));

        EXPECT_EQ(count(juce::String("SELECT count(*) FROM pragma_index_list('") + table.name +
                        "') WHERE origin='u'"),
                  table.uniqueConstraints);
        EXPECT_EQ(text("SELECT sql FROM sqlite_master WHERE name=?", {table.name}).contains("AUTOINCREMENT"),
                  table.autoincrement);
    }
    EXPECT_EQ(prompts.count(), 0u);
}

TEST_F(ShowDbTest, NewShowHoldsTheDefaultRows)
{
    // The sum of the key ranges counted further down: 1 + 19 + 6 + 37. With both counts at 63, no
    // key is missing inside the ranges and none lies outside them.
    EXPECT_EQ(count("SELECT count(*) FROM EventMappings"), 63);
    EXPECT_EQ(count("SELECT count(*) FROM Things"), 1);
    EXPECT_EQ(text("SELECT Value FROM Things WHERE Name='SchemaVersion' AND Identifier=-1 AND ThingID=13025"),
              "11");

    // A sample, not the full set. Keys 81 to 110 form three runs of ten, of which the first and
    // last are checked: the last number of the event is the key minus 81, and the parameter is
    // that number's final digit. Key 91 thus has "8:1:1:10" and "0", key 100 has "8:1:1:19" and
    // "9".
    const struct
    {
        int id, source;
        const char* event;
        int action;
        const char* param;
    } rows[] = {
        {16, 1, "escape", 2, ""},      {27, 6, "7:1:0:51", 1, "1"},       {35, 6, "7:1:0:33", 1, "9"},
        {36, 6, "7:1:0:44", 1, "/"},   {40, 6, "7:1:0:20", 1, "GROUP "},  {41, 6, "7:1:0:54", 1, "@"},
        {42, 6, "7:1:0:6", 7, ""},     {43, 6, "7:1:0:7", 8, ""},         {44, 6, "7:1:0:1", 2, ""},
        {45, 6, "7:1:0:8", 9, ""},     {56, 6, "7:1:0:59", 1, "<ENTER>"}, {61, 6, "7:1:0:30", 1, "<BS>"},
        {74, 1, "ctrl + P", 5, ""},    {80, 1, "ctrl + L", 3, ""},        {81, 6, "8:1:1:0", 11, "0"},
        {90, 6, "8:1:1:9", 11, "9"},   {91, 6, "8:1:1:10", 10, "0"},      {100, 6, "8:1:1:19", 10, "9"},
        {101, 6, "8:1:1:20", 12, "0"}, {110, 6, "8:1:1:29", 12, "9"},
    };
    for (const auto& r : rows)
    {
        auto q = db->execQuery(
            "SELECT Source, Event, Action, ActionParam FROM EventMappings WHERE EventMappingID=?", {r.id});
        // Ends the test if the row is missing, as there would be no fields to read.
        ASSERT_FALSE(q.eof()) << r.id;
        EXPECT_EQ(q.getIntField(0), r.source) << r.id;
        EXPECT_STREQ(q.getStringField(1), r.event) << r.id;
        EXPECT_EQ(q.getIntField(2), r.action) << r.id;
        EXPECT_STREQ(q.getStringField(3), r.param) << r.id;
    }
    // The keys in use: 16, 27-45, 56-61, 74-110.
    EXPECT_EQ(
        count(
            "SELECT count(*) FROM EventMappings WHERE EventMappingID=16 OR EventMappingID BETWEEN 27 AND 45 "
            "OR EventMappingID BETWEEN 56 AND 61 OR EventMappingID BETWEEN 74 AND 110"),
        63);

    // Explicit keys move the counters: the next mapping is 111, the next setting 13026.
    db->execQuery("INSERT INTO EventMappings (Source, Event) VALUES (1, 'x')");
    EXPECT_EQ(db->lastInsertId(), 111);
    db->execQuery("INSERT INTO Things (Name) VALUES ('New')");
    EXPECT_EQ(db->lastInsertId(), 13026);
    // Reads a value rather than a number of rows: the row was inserted without an Identifier, so
    // it must hold the column's default.
    EXPECT_EQ(count("SELECT Identifier FROM Things WHERE Name='New'"), -1);
    EXPECT_EQ(count("SELECT count(*) FROM Things WHERE Name='New' AND Value IS NULL"), 1);
}

TEST_F(ShowDbTest, ForeignKeysCascadeOrRefuse)
{
    // Parents come before the rows that refer to them, or the foreign keys would refuse the
    // inserts. Cuelist 1 is held by a cue and cuelist 2 only by audio events; show control 2 is
    // held by a trigger, control 1 only by a snapshot element.
    const char* setup[] = {
        "INSERT INTO Looks (LookID, Name) VALUES (1, 'look')",
        "INSERT INTO Cuelists (CuelistID, Name) VALUES (1, 'with cues'), (2, 'audio only')",
        "INSERT INTO Cues (CueID, CuelistID, LookID) VALUES (1, 1, 1)",
        "INSERT INTO AudioEvents (AudioEventID, CuelistID, Path) VALUES (1, 2, 'a.wav'), (2, 2, 'b.wav')",
        "INSERT INTO Groups (GroupID) VALUES (1)",
        "INSERT INTO Tweaks (TweakID, LookID, GroupID) VALUES (1, 1, 1)",
        "INSERT INTO Effects (EffectID, TweakID) VALUES (1, 1)",
        "INSERT INTO EffectParameters (EffectID, ParamName) VALUES (1, 'speed'), (1, 'size')",
        "INSERT INTO ShowControls (ShowControlID) VALUES (1), (2)",
        "INSERT INTO Snapshots (SnapshotID, Name) VALUES (1, 's')",
        "INSERT INTO SnapshotElements (SnapshotID, ShowControlID) VALUES (1, 1), (1, 2)",
        "INSERT INTO Triggers (ShowControlID, Source) VALUES (2, 1)",
    };
    for (const char* sql : setup)
        db->execQuery(sql);
    // A failed insert would make the counts below meaningless, so the test stops here.
    ASSERT_EQ(prompts.count(), 0u);

    // The cases run in this order on the same data, each starting from what the last one left.
    // Deleting the tweak cascades through Effects to EffectParameters. Deleting control 2 would
    // cascade to its snapshot element, but the trigger refuses it and the whole statement is
    // undone, so both elements stay; control 1 then takes one with it and the snapshot takes the
    // last.
    const struct
    {
        const char* sql;
        bool refused;
        const char* check;
        int expected;
    } cases[] = {
        {"DELETE FROM Cuelists WHERE CuelistID=1", true, "SELECT count(*) FROM Cuelists WHERE CuelistID=1",
         1},
        {"DELETE FROM Cuelists WHERE CuelistID=2", false, "SELECT count(*) FROM AudioEvents", 0},
        {"DELETE FROM Tweaks WHERE TweakID=1", false, "SELECT count(*) FROM EffectParameters", 0},
        {"DELETE FROM ShowControls WHERE ShowControlID=2", true, "SELECT count(*) FROM SnapshotElements", 2},
        {"DELETE FROM ShowControls WHERE ShowControlID=1", false, "SELECT count(*) FROM SnapshotElements", 1},
        {"DELETE FROM Snapshots WHERE SnapshotID=1", false, "SELECT count(*) FROM SnapshotElements", 0},
    };
    for (const auto& c : cases)
    {
        // Makes the count below belong to this statement alone.
        prompts.clear();
        db->execQuery(c.sql);
        EXPECT_EQ(prompts.count(), c.refused ? 1u : 0u) << c.sql;
        // The first request is read only if there is exactly one; a wrong count has already been
        // reported above.
        if (c.refused && prompts.count() == 1)
            EXPECT_EQ(prompts.requests()[0].title, "SQLITE_CONSTRAINT") << c.sql;
        EXPECT_EQ(count(c.check), c.expected) << c.sql;
    }
    // The middle step of the tweak's cascade, which the cases checked only by its parameters.
    EXPECT_EQ(count("SELECT count(*) FROM Effects"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM CueTimings"), 0);

    // Cue keys are handed out again: no AUTOINCREMENT.
    db->execQuery("INSERT INTO Cues (CueID, CuelistID, LookID) VALUES (5, 1, 1)");
    db->execQuery("DELETE FROM Cues WHERE CueID=5");
    db->execQuery("INSERT INTO Cues (CuelistID, LookID) VALUES (1, 1)");
    // With cue 5 gone, the highest key left is 1, so the next is 2; AUTOINCREMENT would have given
    // 6.
    EXPECT_EQ(db->lastInsertId(), 2);
}

TEST(ShowSchemaCreate, UnopenableFileShowsTheBoxAndLeavesTheFlagClear)
{
    ScriptedPrompts prompts;
    // SQLite creates a missing file but not a missing folder, so opening has to fail.
    EXPECT_FALSE(ShowSchema::createNewShow(juce::File("/nonexistent-folder-for-ombra/x.omb")));
    EXPECT_FALSE(TalvoDatabase::getInstance()->isOpen);
    ASSERT_EQ(prompts.count(), 1u);
    EXPECT_EQ(prompts.requests()[0].title, "SQLITE_CANTOPEN");
    // The number in brackets is SQLite's result code for SQLITE_CANTOPEN.
    EXPECT_TRUE(prompts.requests()[0].text.startsWith("SQLITE_CANTOPEN[14]: "));
    // The instance is shared by the whole process, so it is dropped here to keep its state out of
    // later tests.
    TalvoDatabase::deleteInstance();
}

TEST(ShowSchemaCreate, AFailedScriptLeavesNoHalfShow)
{
    ScriptedPrompts prompts;
    const auto folder = uniqueTempFolder("ombra-schema-test");
    ASSERT_TRUE(folder.createDirectory());
    const auto file = folder.getChildFile("Half.omb");
    {
        // A table of the script already exists: its CREATE fails half way.
        CppSQLite3DB prepared;
        // The inner block closes this connection at its end, before createNewShow opens the same
        // file.
        prepared.open(file.getFullPathName().toRawUTF8());
        // Looks is the twelfth table in the expected order of creation, so eleven others come
        // before the failing statement.
        prepared.execDML("CREATE TABLE Looks (x integer);");
    }
    EXPECT_FALSE(ShowSchema::createNewShow(file));
    auto* db = TalvoDatabase::getInstance();
    // Only the prepared table is left, so those made before the failure were rolled back. This
    // count has no name filter and would include sqlite_sequence as well.
    EXPECT_EQ(db->execQuery("SELECT count(*) FROM sqlite_master WHERE type='table'").getIntField(0), 1);
    ASSERT_EQ(prompts.count(), 1u);
    EXPECT_EQ(prompts.requests()[0].title, "SQLITE_ERROR");
    // The database goes before the folder, because Windows does not delete a file that is still
    // open.
    TalvoDatabase::deleteInstance();
    folder.deleteRecursively();
}
