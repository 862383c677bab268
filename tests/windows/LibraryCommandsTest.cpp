/*
 * Runs the library's create, edit, delete and save-group commands on a test show, with scripted
 * answers in place of a user. A test first queues the texts and button answers, then calls the
 * command, and checks the rows through SQL, the boxes through the recorded requests and a refused
 * number through the pending console text. Queued answers are used up in order, one for each box
 * shown, so their order must match the order in which the command asks. Recorded requests pile up
 * until clear or takeTitles empties them.
 */
#include "windows/LibraryCommands.h"
#include "base/TermMsg.h"
#include "windows/LibraryGroupSave.h"
#include "windows/LibraryTestSupport.h"

namespace
{
using Commands = LibraryShowTest;

// The show-control table gone (here and in the attached library, which is made
// from a show), so that any query of it fails.
void hideShowControls()
{
    auto* db = TalvoDatabase::getInstance();
    // SQLite looks for an unqualified table in main and then in the attached databases. With this
    // rename alone, a query would find the library's table and succeed.
    ASSERT_TRUE(db->execDML("ALTER TABLE main.ShowControls RENAME TO Gone;"));
    ASSERT_TRUE(db->execDML("ALTER TABLE Fixtures.ShowControls RENAME TO Gone;"));
}

// The third member stays empty, as these tests name an item by its kind and id.
LibraryEntry entry(int kind, int id)
{
    return {kind, id, {}};
}

// Answers for a form: "OK" with these texts.
void typeIntoForm(ScriptedPrompts& prompts, const juce::StringArray& texts)
{
    // The texts fill the fields in order: name, number, folder. An answer is a button's index, so
    // 0 is OK and 1 is Cancel.
    prompts.queueTexts(texts);
    prompts.queueAnswer(0);
}
} // namespace

TEST_F(Commands, NewItemsTakeTheTypedOrTheNextFreeNumber)
{
    cuelist("Act 1", 4);
    look("Warm", 7);
    look("Blue", 2, true);
    struct Case
    {
        int choice;
        const char* numberText;
        int expected;
    };
    // The cases run in order on one show, so each sees the rows made before it: the blank number
    // gives 5, and the -1 after it gives 6. A typed -1 therefore means no number given, while -7
    // is taken as it stands. Leading spaces and a plus sign are accepted.
    const Case cases[] = {
        {LibraryCommands::newCuelist, "", 5}, // highest cuelist 4
        {LibraryCommands::newCuelist, "-1", 6}, {LibraryCommands::newCuelist, "  -7", -7},
        {LibraryCommands::newCue, "", 8},     // among cues only
        {LibraryCommands::newPalette, "", 3}, // among palettes only
        {LibraryCommands::newPalette, "+9", 9},
    };
    for (const auto& c : cases)
    {
        typeIntoForm(prompts, {"Made", c.numberText, ""});
        ASSERT_TRUE(LibraryCommands::createItem(c.choice)) << c.choice << " " << c.numberText;
        const auto table = c.choice == LibraryCommands::newCuelist ? "Cuelists" : "Looks";
        const auto key = c.choice == LibraryCommands::newCuelist ? "CuelistID" : "LookID";
        // Sorting by the key finds the row made last whatever its number is; sorting by Number
        // would miss the -7.
        EXPECT_EQ(count(juce::String("SELECT Number FROM ") + table + " ORDER BY " + key + " DESC LIMIT 1"),
                  c.expected)
            << c.choice << " " << c.numberText;
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM Looks WHERE IsPalette=1 AND Name='Made'"), 2);
}

// A number field holding text that is no whole number is refused with a console line,
// and nothing is created, as with Cancel; blank means no number given.
TEST_F(Commands, NewItemsRefuseANumberThatIsNoWholeNumber)
{
    cuelist("Act 1", 4);
    look("Warm", 7);
    look("Blue", 2, true);
    struct Family
    {
        int choice;
        const char* field;
        const char* countSql;
        const char* lastNumberSql;
        int nextFree;
    };
    const Family families[] = {
        {LibraryCommands::newCue, "Cue number", "SELECT COUNT(*) FROM Looks WHERE IsPalette=0",
         "SELECT Number FROM Looks WHERE IsPalette=0 ORDER BY LookID DESC LIMIT 1", 8},
        {LibraryCommands::newCuelist, "Cuelist number", "SELECT COUNT(*) FROM Cuelists",
         "SELECT Number FROM Cuelists ORDER BY CuelistID DESC LIMIT 1", 5},
        {LibraryCommands::newPalette, "Palette number", "SELECT COUNT(*) FROM Looks WHERE IsPalette=1",
         "SELECT Number FROM Looks WHERE IsPalette=1 ORDER BY LookID DESC LIMIT 1", 3},
    };
    struct Case
    {
        const char* text;
        bool taken;
        int number; // 0: the next free number
    };
    // The whole text has to be a number: "1abc" and "1,5" start with a digit but are refused, not
    // cut down to 1.
    const Case cases[] = {
        {"abc", false, 0}, {"1abc", false, 0}, {"1,5", false, 0}, {"", true, 0}, {"7", true, 7}};
    // The refused texts come before the blank one, so a row wrongly made by them would also shift
    // the next free number. For cuelists the highest is 4, and the blank must still give 5 after
    // three refusals.
    for (const auto& f : families)
        for (const auto& c : cases)
        {
            SCOPED_TRACE(juce::String(f.field) + " '" + c.text + "'");
            const int before = count(f.countSql);
            // Empties the console text, so that the line read after the command can only come from
            // that command.
            takePendingConsoleText();
            typeIntoForm(prompts, {"Typed", c.text, ""});
            EXPECT_EQ(LibraryCommands::createItem(f.choice), c.taken);
            const auto line = takePendingConsoleText();
            if (!c.taken)
            {
                EXPECT_EQ(count(f.countSql), before);
                EXPECT_TRUE(line.contains(juce::String(f.field) + ": \"" + c.text + "\" is not a value"))
                    << line;
                continue;
            }
            EXPECT_TRUE(line.isEmpty()) << line;
            EXPECT_EQ(count(f.countSql), before + 1);
            // The blank row comes first, so "7" takes a number no other item has.
            EXPECT_EQ(count(f.lastNumberSql), c.number != 0 ? c.number : f.nextFree);
        }
}

// Editing: a refused number writes nothing of the form, and says what it keeps.
TEST_F(Commands, EditRefusesANumberThatIsNoWholeNumber)
{
    const int id = look("Warm", 5, false, "Show");
    struct Case
    {
        const char* text;
        const char* row;
    };
    // A refused number also holds back the name and folder, though both were valid. A blank one is
    // no refusal: the row keeps 5 but takes "Cool" and "Rig".
    const Case cases[] = {
        {"abc", "Warm|5|Show"}, {"1abc", "Warm|5|Show"}, {"1,5", "Warm|5|Show"},
        {"", "Cool|5|Rig"},     {"7", "Cool|7|Rig"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        takePendingConsoleText();
        typeIntoForm(prompts, {"Cool", c.text, "Rig"});
        LibraryCommands::editItem({entry(libCue, id)});
        const auto line = takePendingConsoleText();
        EXPECT_EQ(text("SELECT Name || '|' || Number || '|' || Folder FROM Looks WHERE LookID=?", {id}),
                  c.row);
        // An expected row that still starts with "Warm" marks a refused case, which must name the
        // number it kept.
        if (juce::String(c.row).startsWith("Warm"))
            EXPECT_TRUE(line.contains(juce::String("Cue number: \"") + c.text + "\" is not a value (5 kept)"))
                << line;
        else
            EXPECT_TRUE(line.isEmpty()) << line;
        // Back as it was for the next row.
        typeIntoForm(prompts, {"Warm", "5", "Show"});
        LibraryCommands::editItem({entry(libCue, id)});
    }
}

TEST_F(Commands, NewFormsAndCancel)
{
    struct Case
    {
        int choice;
        const char *title, *message, *nameField;
    };
    const Case cases[] = {
        {LibraryCommands::newCuelist, "Creating a cuelist...",
         "Enter the new cuelist details:", "Cuelist name"},
        {LibraryCommands::newCue, "Create a cue...", "Enter the new cue details:", "Cue name"},
        {LibraryCommands::newPalette, "Create a palette...",
         "Enter the new palette details:", "Palette name"},
    };
    for (const auto& c : cases)
    {
        // No texts are queued with the Cancel, so the fields checked below show what the form
        // itself starts with.
        prompts.queueAnswer(1); // Cancel
        EXPECT_FALSE(LibraryCommands::createItem(c.choice));
        // Requests are not cleared in this loop, so the last one belongs to this case.
        const auto form = prompts.requests().back();
        EXPECT_EQ(form.title, c.title);
        EXPECT_EQ(form.text, c.message);
        EXPECT_EQ(form.buttons, juce::StringArray({"OK", "Cancel"}));
        ASSERT_EQ(form.fields.size(), 3u);
        EXPECT_EQ(form.fields[0].name, c.nameField);
        EXPECT_EQ(form.fields[1].label, "Number (optional)");
        EXPECT_EQ(form.fields[2].label, "Library folder (optional)");
        for (const auto& field : form.fields)
            EXPECT_TRUE(field.text.isEmpty());
    }
    // Cues and palettes share the Looks table, so these two counts cover the three kinds of item.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Cuelists") + count("SELECT COUNT(*) FROM Looks"), 0);
}

// Both kinds of quote would break an SQL statement pasted together from the text, so the name must
// come back unchanged. The second item shows that an empty name is accepted.
TEST_F(Commands, NewTakesNameAndFolderAsTyped)
{
    typeIntoForm(prompts, {"It's \"here\"", "", "Fx"});
    ASSERT_TRUE(LibraryCommands::createItem(LibraryCommands::newCue));
    typeIntoForm(prompts, {"", "", "fx"});
    ASSERT_TRUE(LibraryCommands::createItem(LibraryCommands::newCue));
    EXPECT_EQ(text("SELECT Name FROM Looks WHERE Folder='Fx'"), "It's \"here\"");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Looks WHERE Folder='fx' AND Name=''"), 1);
}

TEST_F(Commands, EditNeedsOneItemAndSkipsRootsAndFolders)
{
    const int a = cuelist("A", 1), b = cuelist("B", 2);
    // No entry and two entries must meet the same error, shown once.
    for (const auto& selection : {std::vector<LibraryEntry>{}, {entry(libCuelist, a), entry(libCuelist, b)}})
    {
        LibraryCommands::editItem(selection);
        ASSERT_EQ(prompts.count(), 1u);
        EXPECT_EQ(prompts.requests()[0].title, "Error");
        EXPECT_EQ(prompts.requests()[0].text, "Select a single item in the tree to edit!");
        prompts.clear();
    }
    // A root or folder is a single entry and so passes the rule above, but it has no row to edit.
    // The command returns without showing a box.
    for (int kind : {libCuelistRoot, libCuelistFolder, libGroupFolder})
        LibraryCommands::editItem({entry(kind, 0)});
    EXPECT_EQ(prompts.count(), 0u);
}

TEST_F(Commands, EditFormsStartWithTheRowAndWriteWhatWasTyped)
{
    struct Case
    {
        int kind, id;
        const char *title, *message, *prefix, *numberLabel, *table, *key;
    };
    // The list creates the rows as it is built: each id comes from the helper call in its own
    // entry. The cuelist form is the one whose number label does not say "(optional)".
    const Case cases[] = {
        {libCuelist, cuelist("Act", 3, "Show"), "Editing cuelist...",
         "Modify the cuelist details:", "Cuelist", "Number", "Cuelists", "CuelistID"},
        {libPalette, look("Red", 4, true, "Show"), "Editing palette...",
         "Modify the palette details:", "Palette", "Number (optional)", "Looks", "LookID"},
        {libCue, look("Warm", 5, false, "Show"), "Editing cue...", "Modify the cue details:", "Cue",
         "Number (optional)", "Looks", "LookID"},
        {libGroup, group("Front", 6, "Show"), "Editing group...", "Modify the group details:", "Group",
         "Number (optional)", "Groups", "GroupID"},
    };
    for (const auto& c : cases)
    {
        typeIntoForm(prompts, {"Renamed", "21", "Other"});
        LibraryCommands::editItem({entry(c.kind, c.id)});
        const auto form = prompts.requests().back();
        EXPECT_EQ(form.title, c.title);
        EXPECT_EQ(form.text, c.message);
        ASSERT_EQ(form.fields.size(), 3u);
        const juce::String prefix(c.prefix);
        EXPECT_EQ(form.fields[0].name, prefix + " name");
        EXPECT_EQ(form.fields[1].name, prefix + " number");
        EXPECT_EQ(form.fields[2].name, prefix + " folder");
        EXPECT_EQ(form.fields[1].label, c.numberLabel);
        // The request holds the text the form opened with, so this is still "Show" although the
        // row already says "Other".
        EXPECT_EQ(form.fields[2].text, "Show");
        const auto row = juce::String("SELECT Name || '|' || Number || '|' || Folder FROM ") + c.table +
                         " WHERE " + c.key + "=?";
        EXPECT_EQ(text(row, {c.id}), "Renamed|21|Other") << c.title;
    }
    // The start values are the row's own.
    EXPECT_EQ(prompts.requests()[0].fields[0].text, "Act");
    // The requests were not cleared, so index 0 is the cuelist form and index 3 the group form, in
    // the order of the cases.
    EXPECT_EQ(prompts.requests()[0].fields[1].text, "3");
    EXPECT_EQ(prompts.requests()[3].fields[0].text, "Front");
    EXPECT_EQ(prompts.requests()[3].fields[1].text, "6");
}

TEST_F(Commands, EditWithEmptyNumberKeepsItAndEmptyFolderMovesOut)
{
    const int id = look("Warm", 5, false, "Show");
    typeIntoForm(prompts, {"Warm", "", ""});
    // Blank means something different in the two fields: the number stays 5, while the folder is
    // emptied, which moves the item out of it.
    LibraryCommands::editItem({entry(libCue, id)});
    EXPECT_EQ(text("SELECT Number || '|' || Folder FROM Looks WHERE LookID=?", {id}), "5|");

    typeIntoForm(prompts, {"Warm", "-1", "Show"});
    LibraryCommands::editItem({entry(libCue, id)});
    // Editing differs here from creating, where a typed -1 is replaced by the next free number.
    EXPECT_EQ(count("SELECT Number FROM Looks WHERE LookID=?", {id}), -1); // stored as typed

    prompts.queueAnswer(1); // Cancel
    LibraryCommands::editItem({entry(libCue, id)});
    EXPECT_EQ(text("SELECT Name || '|' || Number FROM Looks WHERE LookID=?", {id}), "Warm|-1");
}

// Every family's usage rule: the box shown for an item in use, or the confirmation
// for one that is free of that use.
TEST_F(Commands, DeleteRefusesItemsInUse)
{
    const int act = cuelist("Act", 1);
    const int playedCue = look("Played", 1), cellCue = look("Cell", 2), freeCue = look("Free", 3);
    const int linkedPalette = look("Linked", 1, true), cellPalette = look("CellPal", 2, true);
    const int tweakedGroup = group("Tweaked", 1), linkedGroup = group("LinkedGrp", 2);
    const int cellCuelist = cuelist("OnCell", 2);

    // The rows added below must be the only uses in show control; one already there could turn an
    // expected confirmation into a refusal.
    ASSERT_EQ(count("SELECT COUNT(*) FROM ShowControls"), 0);
    db->execQuery("INSERT INTO Cues(CuelistID, LookID) VALUES(?,?)", {act, playedCue});
    db->execQuery("INSERT INTO ShowControls(CuelistID) VALUES(?)", {cellCuelist});
    db->execQuery("INSERT INTO ShowControls(LookID) VALUES(?)", {cellCue});
    db->execQuery("INSERT INTO ShowControls(LookID) VALUES(?)", {cellPalette});
    // This one row tests two rules: it counts as a use of the palette but not of the group it
    // names.
    db->execQuery("INSERT INTO CuesHavePalettes(CueLookID, PaletteLookID, GroupID) VALUES(?,?,?)",
                  {freeCue, linkedPalette, linkedGroup});
    db->execQuery("INSERT INTO Tweaks(LookID, GroupID) VALUES(?,?)", {freeCue, tweakedGroup});
    ASSERT_TRUE(db->lastStatementSucceeded());

    const juce::String cueRefusal =
        "This cue is being used in one or more cuelists or the show control window, it cannot be deleted";
    struct Case
    {
        int kind, id;
        juce::String title, text;
    };
    // A cuelist is held by show control, a cue by a cuelist or show control, a palette by a cue's
    // link and a group by a tweak. Other ties do not count: "Act" contains a cue and "CellPal"
    // sits in show control, yet both may be deleted.
    const Case cases[] = {
        {libCuelist, cellCuelist, "OnCell",
         "This cuelist is being used in the show control window, it cannot be deleted"},
        {libCuelist, act, "Delete cuelist Act", "Do you want to delete the selected cuelist?"},
        {libCue, playedCue, "Played", cueRefusal},
        {libCue, cellCue, "Cell", cueRefusal},
        {libCue, freeCue, "Delete cue Free", "Do you want to delete the selected cue?"},
        {libPalette, linkedPalette, "Linked",
         "This palette is being used in one or more cues, it cannot be deleted"},
        {libPalette, cellPalette, "Delete palette CellPal", "Do you want to delete the selected palette?"},
        {libGroup, tweakedGroup, "Tweaked",
         "This group is being used in one or more cues, it cannot be deleted"},
        {libGroup, linkedGroup, "Delete group LinkedGrp", "Do you want to delete the selected group?"},
    };
    for (const auto& c : cases)
    {
        // A refusal uses up this answer too, so none is left over for the next case.
        prompts.queueAnswer(1); // "No" to a confirmation
        LibraryCommands::deleteItems({entry(c.kind, c.id)});
        ASSERT_EQ(prompts.count(), 1u) << c.title;
        const auto box = prompts.requests()[0];
        EXPECT_EQ(box.title, c.title);
        EXPECT_EQ(box.text, c.text) << c.title;
        // The title tells the two boxes apart: a confirmation starts with "Delete ", while a
        // refusal shows the bare name of the item.
        const bool refusal = !c.title.startsWith("Delete ");
        EXPECT_EQ(box.buttons, refusal ? juce::StringArray{"OK"} : juce::StringArray({"Yes", "No"}))
            << c.title;
        EXPECT_EQ(box.icon, PromptRequest::Icon::none);
        prompts.clear();
    }
    // Nothing was deleted: every box was a refusal or answered "No".
    EXPECT_EQ(count("SELECT COUNT(*) FROM Cuelists") + count("SELECT COUNT(*) FROM Looks") +
                  count("SELECT COUNT(*) FROM Groups WHERE IsLibraryGroup=1"),
              2 + 5 + 2);
    // Deleting holds back the database's change reports. The hold has to be released after a
    // refusal or a "No" as well, or later changes would go unreported.
    EXPECT_EQ(db->getHoldCount(), 0);
}

TEST_F(Commands, CueInACuelistIsRefusedBeforeTheShowControlQuery)
{
    const int act = cuelist("Act", 1), played = look("Played", 1);
    db->execQuery("INSERT INTO Cues(CuelistID, LookID) VALUES(?,?)", {act, played});
    // Were the second query run, it would fail on the missing table and show an error.
    hideShowControls();
    LibraryCommands::deleteItems({entry(libCue, played)});
    // A failed query would have added the database's error box, and with it a second title.
    EXPECT_EQ(takeTitles(), juce::StringArray{"Played"});
}

TEST_F(Commands, DeleteAsksForEachItemInTurn)
{
    const int act = cuelist("Act", 1);
    const int first = look("First", 1), used = look("Used", 2), third = look("Third", 3);
    db->execQuery("INSERT INTO Cues(CuelistID, LookID) VALUES(?,?)", {act, used});
    prompts.queueAnswer(0); // Yes to the first
    prompts.queueAnswer(0); // OK to the refusal
    prompts.queueAnswer(1); // No to the third
    // The root and the folder are passed over without a box, so three answers serve five entries.
    // The refusal in the middle must not stop the work on the third cue.
    LibraryCommands::deleteItems({entry(libCueRoot, 0), entry(libCue, first), entry(libCueFolder, 0),
                                  entry(libCue, used), entry(libCue, third)});
    // Taking the titles also empties the recorded requests, which the count of zero further down
    // relies on.
    EXPECT_EQ(takeTitles(), juce::StringArray({"Delete cue First", "Used", "Delete cue Third"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Looks WHERE LookID=?", {first}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Looks WHERE LookID IN (?,?)", {used, third}), 2);

    const int cue = look("Kept", 4);
    LibraryCommands::deleteItems({entry(libCuelistFolder, 0), entry(libGroupRoot, 0)});
    EXPECT_EQ(prompts.count(), 0u); // folders alone: no box at all
    // An empty selection is an error, unlike one that holds nothing but folders.
    LibraryCommands::deleteItems({});
    EXPECT_EQ(takeTitles(), juce::StringArray{"Error"});
    EXPECT_EQ(count("SELECT COUNT(*) FROM Looks WHERE LookID=?", {cue}), 1);
}

TEST_F(Commands, DeleteHoldsTheTreeUntilTheEnd)
{
    // Notes the table named in each change report, so the number of entries is the number of
    // reports.
    struct Recorder : DbObserver
    {
        void dbChanged(const char* table, int, DbChangeType) override { tables.add(table); }
        juce::StringArray tables;
    } recorder;
    const int a = look("A", 1), b = look("B", 2);
    // Added after the two cues exist, so that creating them is not recorded.
    db->addObs(&recorder);
    prompts.queueAnswer(0);
    prompts.queueAnswer(0);
    LibraryCommands::deleteItems({entry(libCue, a), entry(libCue, b)});
    // The recorder is a local object, so it has to be removed before it goes out of scope and
    // leaves the database with a dangling pointer.
    db->removeObs(&recorder);
    EXPECT_EQ(recorder.tables, juce::StringArray{"Looks"}); // one report when the hold ends
    EXPECT_EQ(count("SELECT COUNT(*) FROM Looks"), 0);
}

// A usage query that fails tells nothing about the use: the item must stay, and
// the rest of the selection is still worked through.
TEST_F(Commands, FailedUsageQueryKeepsTheItem)
{
    const int cell = cuelist("Cell", 1);
    const int free = look("Free", 1, true); // a palette's use is not asked of show control
    hideShowControls();
    prompts.queueAnswer(0); // OK to the database's error box
    prompts.queueAnswer(0); // Yes for the palette
    LibraryCommands::deleteItems({entry(libCuelist, cell), entry(libPalette, free)});
    const auto titles = takeTitles();
    // Two boxes and not three: after the error the cuelist is not offered for deletion, so the
    // queued "Yes" goes to the palette.
    ASSERT_EQ(titles.size(), 2);
    EXPECT_TRUE(titles[0].startsWith("SQLITE")) << titles.joinIntoString("|");
    EXPECT_EQ(titles[1], "Delete palette Free");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Cuelists WHERE CuelistID=?", {cell}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Looks WHERE LookID=?", {free}), 0);
    // The hold must also end when a query fails on the way.
    EXPECT_EQ(db->getHoldCount(), 0);
}

TEST_F(Commands, SaveGroupWithoutADeviceSelectionSaysSo)
{
    FakeDevicesAndEditors devices;
    // With no devices source at all the command must give the same error as with an empty
    // selection, and must not open the form.
    LibraryCommands::saveSelectionAsGroup(nullptr);
    LibraryCommands::saveSelectionAsGroup(&devices); // open, nothing selected
    for (const auto& box : prompts.requests())
    {
        EXPECT_EQ(box.title, "Error");
        EXPECT_EQ(box.text, "Select at least one device to save as a group!");
        EXPECT_TRUE(box.fields.empty());
    }
    EXPECT_EQ(prompts.count(), 2u);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Groups"), 0);

    devices.selected = {7, 3, 5};
    typeIntoForm(prompts, {"Sides", "", "Stage"});
    // Clearing drops the recorded boxes but keeps the queued texts and answer, so it can stand
    // between queueing and saving. The form is then request 0.
    prompts.clear();
    LibraryCommands::saveSelectionAsGroup(&devices);
    EXPECT_EQ(prompts.requests()[0].title, "Save selection as a group...");
    EXPECT_EQ(prompts.requests()[0].text, "Enter a name for the group:");
    GroupModel saved;
    ASSERT_TRUE(saved.findGroupByName("Sides"));
    // The devices are stored in the order of selection, not sorted by number.
    EXPECT_EQ(saved.getDeviceNumbers(), (std::vector<unsigned>{7, 3, 5}));
    EXPECT_EQ(saved.getStringField("Folder"), "Stage");
    EXPECT_EQ(saved.getIsLibraryGroup(), 1);
}

TEST_F(Commands, SaveGroupNumbersAndOverwrite)
{
    // With 4 as the highest group number, the two blank numbers below give 5 and then 6.
    group("Front", 4, "", {1, 2});
    typeIntoForm(prompts, {"Back", "", ""});
    LibraryGroupSave::save("Save Group", "Save current selection as a new group...", {9});
    EXPECT_EQ(count("SELECT Number FROM Groups WHERE Name='Back'"), 5);
    typeIntoForm(prompts, {"Empty", "", ""});
    // An empty device list is no error here: the group is saved without a row in GroupDevices.
    LibraryGroupSave::save("Save Group", "Save current selection as a new group...", {});
    EXPECT_EQ(count("SELECT Number FROM Groups WHERE Name='Empty'"), 6);
    EXPECT_EQ(count("SELECT COUNT(*) FROM GroupDevices gd JOIN Groups g USING(GroupID) WHERE g.Name='Empty'"),
              0);

    // An existing name: "No" keeps the devices but takes number and folder.
    prompts.clear();
    typeIntoForm(prompts, {"Front", "12", "Rig"});
    // Answers the overwrite question; the 0 queued by typeIntoForm goes to the form, which comes
    // first. The two titles checked below differ only in a capital letter.
    prompts.queueAnswer(1);
    LibraryGroupSave::save("Save Group", "Save current selection as a new group...", {8, 6});
    EXPECT_EQ(takeTitles(), juce::StringArray({"Save Group", "Save group"}));
    GroupModel front;
    ASSERT_TRUE(front.findGroupByName("Front"));
    EXPECT_EQ(front.getDeviceNumbers(), (std::vector<unsigned>{1, 2}));
    EXPECT_EQ(text("SELECT Number || '|' || Folder FROM Groups WHERE Name='Front'"), "12|Rig");

    // This time the number is blank and the overwrite is accepted: the devices become 8 and 6, and
    // the number stays at the 12 set before.
    typeIntoForm(prompts, {"Front", "", "Rig"});
    prompts.queueAnswer(0);
    LibraryGroupSave::save("Save Group", "", {8, 6});
    // The model was looked up before this save, yet it gives the new devices, so the list is not
    // kept from the first call.
    EXPECT_EQ(front.getDeviceNumbers(), (std::vector<unsigned>{8, 6}));
    EXPECT_EQ(count("SELECT Number FROM Groups WHERE Name='Front'"), 12);
    // Overwriting reuses the row; a second group with the same name would be counted here.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Groups WHERE Name='Front'"), 1);
}

// Saving a group: a number that is no whole number saves nothing, neither a new group
// nor the devices, number or folder of an existing one.
TEST_F(Commands, SaveGroupRefusesANumberThatIsNoWholeNumber)
{
    group("Front", 4, "", {1, 2});
    struct Case
    {
        const char* text;
        bool taken;
        int newNumber; // of the new group
    };
    // "Front" has number 4, so the blank gives 5, provided the three refused texts before it made
    // no group.
    const Case cases[] = {
        {"abc", false, 0}, {"1abc", false, 0}, {"1,5", false, 0}, {"", true, 5}, {"7", true, 7}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        takePendingConsoleText();
        // The name contains the typed text, as in "New1abc", so each case can look for its own
        // row.
        typeIntoForm(prompts, {juce::String("New") + c.text, c.text, ""});
        LibraryGroupSave::save("Save Group", "Save current selection as a new group...", {9});
        const auto line = takePendingConsoleText();
        const auto newRows = juce::String("SELECT COUNT(*) FROM Groups WHERE Name='New") + c.text + "'";
        if (!c.taken)
        {
            EXPECT_EQ(count(newRows), 0);
            EXPECT_TRUE(line.contains(juce::String("Group number: \"") + c.text + "\" is not a value"))
                << line;
        }
        else
        {
            EXPECT_EQ(count(juce::String("SELECT Number FROM Groups WHERE Name='New") + c.text + "'"),
                      c.newNumber);
            EXPECT_TRUE(line.isEmpty()) << line;
        }

        if (c.taken)
            continue;
        // Over an existing group it is refused before the overwrite is asked: all stays.
        prompts.clear();
        typeIntoForm(prompts, {"Front", c.text, "Rig"});
        LibraryGroupSave::save("Save Group", "", {8});
        GroupModel front;
        ASSERT_TRUE(front.findGroupByName("Front"));
        EXPECT_EQ(front.getDeviceNumbers(), (std::vector<unsigned>{1, 2}));
        EXPECT_EQ(text("SELECT Number || '|' || Folder FROM Groups WHERE Name='Front'"), "4|");
        EXPECT_EQ(prompts.count(), 1u); // the form only
        EXPECT_TRUE(takePendingConsoleText().contains("Group number: \"")) << c.text;
    }
}

// A cue's private group has an empty name; saving a group under an empty name must
// not take it for an existing library group.
TEST_F(Commands, SaveGroupNeverOverwritesAPrivateGroup)
{
    const int cue = look("Cue", 1);
    // The last argument makes this a group outside the library, and the tweak below ties it to the
    // cue.
    const int privateGroup = group("", -1, "", {4, 5}, false);
    db->execQuery("INSERT INTO Tweaks(LookID, GroupID) VALUES(?,?)", {cue, privateGroup});
    typeIntoForm(prompts, {"", "", ""});
    prompts.queueAnswer(0); // "Yes" were an overwrite asked
    LibraryGroupSave::save("Save Group", "", {9});
    // Had the private group been matched by its empty name, the overwrite question would be a
    // second box, and the queued "Yes" would have replaced devices 4 and 5 with 9.
    EXPECT_EQ(prompts.count(), 1u); // the form only
    EXPECT_EQ(GroupModel(privateGroup).getDeviceNumbers(), (std::vector<unsigned>{4, 5}));
    EXPECT_EQ(count("SELECT IsLibraryGroup FROM Groups WHERE GroupID=?", {privateGroup}), 0);
    // The save made a row of its own: two groups now share the empty name, and IsLibraryGroup
    // tells them apart.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Groups WHERE IsLibraryGroup=1 AND Name=''"), 1);
}
