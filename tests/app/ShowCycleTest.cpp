/*
 * Drives new, close, reopen, save as and open on a real ShowSession and checks the outcome in the
 * open database, in the settings and in the show file itself. Commands go through the command
 * manager to AppCommands and on to the session, which gets its file names from the fake owner and
 * leaves its window title there. ScriptedPrompts records the message boxes, so its count shows
 * whether the program asked anything. The database is a singleton shared by the tests, so the
 * fixture closes and deletes it after each one.
 */
#include "ShowFileTestSupport.h"
#include "app/AppCommands.h"
#include "app/RecentShows.h"
#include "app/ShowSession.h"
#include "database/TalvoDatabase.h"
#include "support/FakeSessionOwner.h"
#include "support/ScriptedPrompts.h"

#include <gtest/gtest.h>

namespace
{
// The application commands on the real show database, driven through the
// command manager as the menu bar would, with scripted file choosers.
class ShowCycleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // This folder is handed to the session as its support folder, and the fixture library in
        // it is attached to each show; one table is enough for these tests.
        execOn(support.getFile().getChildFile("Fixtures.omb"),
               "CREATE TABLE Manufacturers (ManufacturerID integer);");
        manager.registerAllCommandsForTarget(&commands);
        manager.setFirstCommandTarget(&commands);
    }
    void TearDown() override
    {
        // The documents close while the database instance still exists; deleting it afterwards
        // keeps the next test from starting on this one's.
        session.closeAllDocuments();
        TalvoDatabase::deleteInstance();
    }

    juce::File showFile(const juce::String& name) const { return shows.getFile().getChildFile(name); }
    TalvoDatabase& db() { return *TalvoDatabase::getInstance(); }

    // Members are built in this order and destroyed in reverse: the session is built from the
    // owner, the settings and the support folder, and the commands from the session and the
    // manager, so those have to come first.
    TempFolder support, shows;
    juce::PropertySet settings;
    FakeSessionOwner owner;
    ShowSession session{owner, settings, support.getFile()};
    juce::ApplicationCommandManager manager;
    AppCommands commands{session, manager};
};
} // namespace

TEST_F(ShowCycleTest, NewShowCloseAndReopenFromTheRecentList)
{
    ScriptedPrompts prompts;
    // The answer has no extension, yet the show is expected as My Show.omb: the ending is added on
    // the way.
    owner.saveAnswers = {showFile("My Show")};
    ASSERT_TRUE(manager.invokeDirectly(AppCommands::newShow, false));
    const auto show = showFile("My Show.omb");
    ASSERT_TRUE(show.existsAsFile());
    EXPECT_EQ(prompts.count(), 0u);
    EXPECT_TRUE(db().isOpen);
    EXPECT_EQ(owner.windowTitle, "Ombra | build 1.9.4 | My Show");
    EXPECT_EQ(settings.getValue("lastShow"), show.getFullPathName());
    EXPECT_EQ(settings.getValue("fileChooserDir"), shows.getFile().getFullPathName());

    // Some data of the user's, through the show database.
    db().execQuery("INSERT INTO Groups (Name, IsLibraryGroup) VALUES (?, 1)", {"Front wash"});

    ASSERT_TRUE(manager.invokeDirectly(AppCommands::closeShow, false));
    EXPECT_FALSE(db().isOpen);
    EXPECT_EQ(owner.windowTitle, "No show loaded");

    // The recent list offers it as item 100; choosing it opens it again.
    juce::PopupMenu recent;
    RecentShows::addToMenu(recent, settings.getValue("recentShows"));
    juce::PopupMenu::MenuItemIterator it(recent);
    ASSERT_TRUE(it.next());
    EXPECT_EQ(it.getItem().itemID, 100);
    EXPECT_EQ(it.getItem().text, show.getFullPathName());
    // The first argument is the item's ID, where 100 stands for the newest entry; the second is
    // the index of the top-level menu.
    commands.menuItemSelected(100, 0);
    ASSERT_TRUE(db().isOpen);
    EXPECT_EQ(prompts.count(), 0u);

    auto q = db().execQuery("SELECT Name FROM Groups WHERE IsLibraryGroup=1");
    ASSERT_FALSE(q.eof());
    EXPECT_STREQ(q.getStringField(0), "Front wash");
    // SQLite keeps this setting per connection and not in the file, so it has to be switched on
    // again at each open.
    EXPECT_EQ(db().execQuery("PRAGMA foreign_keys").getIntField(0), 1);
    EXPECT_FALSE(db().execQuery("SELECT name FROM pragma_database_list WHERE name='Fixtures'").eof());

    // The file itself, read with plain SQL.
    EXPECT_EQ(queryColumn(
                  show, "SELECT count(*) FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%'"),
              juce::StringArray("19"));
    EXPECT_EQ(queryColumn(show, "SELECT Value FROM Things WHERE Name='SchemaVersion'"),
              juce::StringArray("11"));
    EXPECT_EQ(queryColumn(show, "SELECT count(*) FROM EventMappings"), juce::StringArray("63"));
    EXPECT_EQ(queryColumn(show, "SELECT Name FROM Groups"), juce::StringArray("Front wash"));

    // Save as: the copy becomes the open show and heads the recent list.
    owner.saveAnswers = {showFile("Copy.omb")};
    ASSERT_TRUE(manager.invokeDirectly(AppCommands::saveShowAs, false));
    EXPECT_EQ(session.getCurrentShowPath(), showFile("Copy.omb").getFullPathName());
    EXPECT_EQ(queryColumn(showFile("Copy.omb"), "SELECT Name FROM Groups"), juce::StringArray("Front wash"));
    // Newest first: the copy goes in front and the show it was made from moves to second place.
    EXPECT_EQ(RecentShows::parse(settings.getValue("recentShows")),
              juce::StringArray(showFile("Copy.omb").getFullPathName(), show.getFullPathName()));
    EXPECT_EQ(owner.saveTitles, juce::StringArray({"Save the new show...", "Save show as..."}));
    EXPECT_GE(owner.windowCloses, 3);
}

// The file is refused before the open show is touched: that show stays open.
TEST_F(ShowCycleTest, RefusedFileKeepsTheOpenShow)
{
    ScriptedPrompts prompts;
    owner.saveAnswers = {showFile("First.omb")};
    manager.invokeDirectly(AppCommands::newShow, false);
    ASSERT_TRUE(db().isOpen);
    const auto title = owner.windowTitle;

    const auto text = showFile("Notes.omb");
    text.replaceWithText("not a show");
    EXPECT_FALSE(session.doFileOpen(text));
    EXPECT_TRUE(db().isOpen);
    EXPECT_EQ(session.getCurrentShowPath(), showFile("First.omb").getFullPathName());
    EXPECT_EQ(owner.windowTitle, title);
    EXPECT_EQ(text.loadFileAsString(), "not a show");
    // The one entry is First.omb, so the refused file was not added to the list.
    EXPECT_EQ(RecentShows::parse(settings.getValue("recentShows")).size(), 1);
}

// A show left by a writer that was killed in the middle of a write (its journal beside
// it) opens as SQLite promises: rolled back to its last committed state.
TEST_F(ShowCycleTest, AShowWithACutWriteOpensRolledBack)
{
    ScriptedPrompts prompts;
    owner.saveAnswers = {showFile("Saved.omb")};
    ASSERT_TRUE(manager.invokeDirectly(AppCommands::newShow, false));
    db().execQuery("INSERT INTO Groups (Name, IsLibraryGroup) VALUES (?, 1)", {"Front wash"});
    ASSERT_TRUE(manager.invokeDirectly(AppCommands::closeShow, false));

    const auto cut = showFile("Cut.omb");
    // The copy gets a journal beside it that can undo the UPDATE, which was never committed, so
    // the old group name must come back.
    copyWithCutWrite(showFile("Saved.omb"), cut, "UPDATE Groups SET Name='half written'");
    EXPECT_TRUE(session.doFileOpen(cut));
    // No box is expected; one that does appear is reported with its text, which says more than a
    // count would.
    for (const auto& box : prompts.requests())
        ADD_FAILURE() << box.title << ": " << box.text;
    ASSERT_TRUE(db().isOpen);
    auto q = db().execQuery("SELECT Name FROM Groups WHERE IsLibraryGroup=1");
    ASSERT_FALSE(q.eof());
    EXPECT_STREQ(q.getStringField(0), "Front wash");
    EXPECT_TRUE(db().execQuery("SELECT name FROM sqlite_master WHERE name='Filler'").eof());
    // The rollback is finished once the journal is gone.
    EXPECT_FALSE(juce::File(cut.getFullPathName() + "-journal").exists());
    EXPECT_EQ(session.getCurrentShowPath(), cut.getFullPathName());
}
