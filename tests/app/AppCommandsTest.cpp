/*
 * Runs the application's commands through a JUCE command manager against a scripted host, and
 * checks what they leave behind in settings, window title, files, prompts and recorded calls. A
 * test queues the chooser's answers, invokes a command, which has finished when the call returns,
 * and then reads the host's records. Shows made here are real SQLite files in a temporary folder,
 * so copies are checked by querying them. Translations live in JUCE's process-wide mappings, not
 * in the fixture, so the tests that load one drop it again at their end.
 */
#include "app/AppCommands.h"
#include "ShowFileTestSupport.h"
#include "app/RecentShows.h"
#include "app/ShowFileOpener.h"
#include "app/TalvoProApp.h"
#include "base/TermMsg.h"
#include "database/ShowFile.h"
#include "database/ShowSchema.h"
#include "database/TalvoDatabase.h"
#include "support/ScriptedPrompts.h"
#include "support/ShellTestSupport.h"
#include "ui/Languages.h"

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{
// The commands' host over the fake show host: scripted choosers, a minimal
// new-show database, and a record of the rest.
class FakeCommandHost : public AppCommands::Host
{
public:
    explicit FakeCommandHost(const juce::File& folder) : show(folder) {}

    // ShowOpenHost, forwarded.
    bool showIsPlaying() override { return show.showIsPlaying(); }
    juce::File chooseShowFile(const juce::File& start) override { return show.chooseShowFile(start); }
    juce::File fixtureLibraryFile() override { return show.fixtureLibraryFile(); }
    // Clears `open` along with the forwarded close, so a command that asks showIsOpen() afterwards
    // gets the answer that fits a closed show.
    void closeAllDocuments() override
    {
        show.closeAllDocuments();
        open = false;
    }
    void setCurrentShowPath(const juce::String& p) override { show.setCurrentShowPath(p); }
    // `open` takes the result of the forwarded open, so a failed open leaves the host without an
    // open show even if one was open before.
    bool openShowDatabase(const juce::File& f, const juce::File& l) override
    {
        open = show.openShowDatabase(f, l);
        return open;
    }
    void loadShowIntoSystem() override { show.loadShowIntoSystem(); }
    void setWindowTitle(const juce::String& t) override { show.setWindowTitle(t); }
    void startShow() override { show.startShow(); }
    juce::String getSetting(const juce::String& key) override { return show.getSetting(key); }
    void setSetting(const juce::String& key, const juce::String& value) override
    {
        show.setSetting(key, value);
    }

    // Held apart from the current path on purpose of the tests: one can set a path while `open`
    // stays false, or the other way round, and see which of the two a command goes by.
    bool showIsOpen() override { return open; }
    juce::String getCurrentShowPath() override { return show.currentShowPath; }
    // Notes the request before it looks for an answer, so cancelled choosers are counted too. With
    // no answers left it returns an empty juce::File, which stands for Cancel; that also ends a
    // command that keeps asking after each refused name.
    juce::File chooseFileToSave(const juce::String& title, const juce::File& initial, bool warn) override
    {
        saveChooser.add(title + "|" + initial.getFullPathName() + "|" + (warn ? "warn" : "nowarn"));
        if (saveAnswers.empty())
            return {};
        const auto f = saveAnswers.front();
        saveAnswers.pop_front();
        return f;
    }
    // Writes a real database with the new-show script, so later queries and copies work on it.
    // Some tests call this directly to prepare a show, which adds to `created` as well.
    void createShowDatabase(const juce::File& file) override
    {
        created.add(file.getFullPathName());
        // Taken before the file is written: the count of closes up to this moment shows whether
        // the old show was given up first.
        closesBeforeCreating = show.closes;
        execOn(file, ShowSchema::NewShowScript);
    }
    void showStandaloneWindow() override { calls.add("standalone"); }
    void doPreferences() override { calls.add("preferences"); }
    void quit() override { calls.add("quit"); }
    void doResetWindows() override { calls.add("reset"); }
    juce::Array<juce::File> getLanguageFiles() override { return languages; }
    void languageChanged() override { calls.add("language"); }
    // Nothing is launched; the record holds what would have been opened, and the caller is told it
    // worked.
    bool openWithSystem(const juce::String& what) override
    {
        calls.add("system:" + what);
        return true;
    }
    juce::File manualFile() override { return manual; }

    FakeShowHost show;
    bool open = false;
    // -1 means no show was created yet, which 0 (created without a close before it) must not be
    // mixed up with.
    int closesBeforeCreating = -1;
    // Taken from the front, one per chooser. Answers a command leaves unused stay queued for the
    // next command of the same test.
    std::deque<juce::File> saveAnswers;
    juce::StringArray saveChooser, created, calls;
    juce::Array<juce::File> languages;
    juce::File manual;
};

// The order of the members matters: the host needs the folder, and `commands` needs the host and
// the manager. Destruction runs the other way, so `commands` goes before the two it refers to, and
// the folder goes last.
class AppCommandsTest : public ::testing::Test
{
protected:
    juce::File file(const juce::String& name) const { return folder.getFile().getChildFile(name); }
    // The `false` asks for a synchronous call, so the command's effects can be checked on the next
    // line.
    bool invoke(int id) { return manager.invokeDirectly(id, false); }

    TempFolder folder;
    FakeCommandHost host{folder.getFile()};
    juce::ApplicationCommandManager manager;
    AppCommands commands{host, manager};

    void SetUp() override
    {
        // Registering gives the manager each command's name, flags and keys; the first target then
        // receives the invocations directly, without a search for a focused component, of which a
        // test has none.
        manager.registerAllCommandsForTarget(&commands);
        manager.setFirstCommandTarget(&commands);
    }
};

// Plain copies of an item's values. A menu asked for as a temporary is gone after the statement,
// and its submenus with it, so no pointer is kept, just whether there was one.
struct MenuEntry
{
    int id;
    juce::String text;
    bool ticked;
    bool hasSubMenu;
};

// Lists one level of a menu without its separators, so indexes in the tests count real items.
// Submenus are not entered; a caller that wants one passes it in itself.
std::vector<MenuEntry> entriesOf(const juce::PopupMenu& menu)
{
    std::vector<MenuEntry> out;
    // The iterator stands before the first item until next() is called, so next() is the loop's
    // condition and getItem() is called after it has returned true.
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const auto& item = it.getItem();
        if (!item.isSeparator)
            out.push_back({item.itemID, item.text, item.isTicked, item.subMenu != nullptr});
    }
    return out;
}
} // namespace

TEST_F(AppCommandsTest, ElevenCommandsOnlyResetHasAKey)
{
    juce::Array<juce::CommandID> ids;
    commands.getAllCommands(ids);
    ASSERT_EQ(ids.size(), 11);
    // The ids run without a gap from 0x2000 to 0x200a; the menu test below names them by these
    // numbers.
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(ids[i], 0x2000 + i);

    for (auto id : ids)
    {
        const auto* info = manager.getCommandForID(id);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->categoryName, "General");
        // No flag means no command is greyed out, whatever the state of the host. So commands that
        // need a show must deal with its absence themselves, which the tests below check.
        EXPECT_EQ(info->flags, 0);
        if (id == AppCommands::resetWindowLayout)
        {
            ASSERT_EQ(info->defaultKeypresses.size(), 1);
            // commandModifier is Cmd on macOS and Ctrl elsewhere. The text character 0 leaves the
            // comparison to the key code and the modifiers.
            EXPECT_EQ(info->defaultKeypresses[0],
                      juce::KeyPress(
                          'r', juce::ModifierKeys::shiftModifier | juce::ModifierKeys::commandModifier, 0));
        }
        else
            EXPECT_TRUE(info->defaultKeypresses.isEmpty()) << info->shortName;
    }
    EXPECT_EQ(manager.getNameOfCommand(AppCommands::newShow), "New show...");
    EXPECT_EQ(manager.getDescriptionOfCommand(AppCommands::saveShowAs),
              "Saves the current show into a new file.");

    // Unknown ids are still reported as handled.
    juce::ApplicationCommandTarget::InvocationInfo unknown(0x3000);
    EXPECT_TRUE(commands.perform(unknown));
    EXPECT_EQ(getAppDescription(), "Ombra | build 1.9.4");
}

TEST_F(AppCommandsTest, NewShowRefusesExistingNamesAndAddsTheExtension)
{
    ScriptedPrompts prompts;
    file("Old.omb").create();
    // The first name exists, so it costs one prompt and a second chooser; the second name is free.
    host.saveAnswers = {file("Old.omb"), file("Fresh.OMB")};
    EXPECT_TRUE(invoke(AppCommands::newShow));

    // The check for the extension minds the case: "Fresh.OMB" does not count as ending in ".omb",
    // so ".omb" is added. The title drops that last extension alone and keeps "Fresh.OMB".
    const auto made = file("Fresh.OMB.omb");
    EXPECT_EQ(host.created, juce::StringArray(made.getFullPathName()));
    EXPECT_EQ(host.show.opened, juce::StringArray(made.getFullPathName()));
    EXPECT_EQ(host.show.settings["recentShows"], made.getFullPathName());
    EXPECT_EQ(host.show.settings["fileChooserDir"], folder.getFile().getFullPathName());
    EXPECT_EQ(host.show.title, "Ombra | build 1.9.4 | Fresh.OMB");
    ASSERT_EQ(prompts.count(), 1u);
    EXPECT_EQ(prompts.requests()[0].text, "That show file already exists. Please try a different name");
    ASSERT_EQ(host.saveChooser.size(), 2);
    EXPECT_TRUE(host.saveChooser[0].startsWith("Save the new show...|"));
}

TEST_F(AppCommandsTest, NewShowGivesUpTheOpenShowOnlyForACreatedFile)
{
    ScriptedPrompts prompts;
    const auto old = file("Old.omb");
    old.create();
    struct Case
    {
        const char* what;
        std::deque<juce::File> answers;
    };
    // An empty queue cancels the first chooser at once. With `old` queued, the name is refused
    // because the file exists, and the second chooser finds the queue empty.
    const Case cancelled[] = {{"chooser cancelled", {}}, {"existing name, then cancelled", {old}}};
    for (const auto& c : cancelled)
    {
        SCOPED_TRACE(c.what);
        host.open = true;
        host.show.currentShowPath = old.getFullPathName();
        host.saveAnswers = c.answers;
        invoke(AppCommands::newShow);
        // `closes` is not reset between the two cases, so 0 after the second one covers both.
        EXPECT_EQ(host.show.closes, 0);
        EXPECT_TRUE(host.open);
        EXPECT_EQ(host.show.currentShowPath, old.getFullPathName());
        // Nothing in this test sets a title, so "previous" is the one the fake host began with: a
        // cancelled command leaves it alone.
        EXPECT_EQ(host.show.title, "previous");
        EXPECT_TRUE(host.created.isEmpty());
    }

    // A created file: the old show is closed before the new one is written.
    host.saveAnswers = {file("New.omb")};
    invoke(AppCommands::newShow);
    // The old show is still open from the loop above. One close had been counted when the new file
    // was about to be written, so closing came first.
    EXPECT_EQ(host.closesBeforeCreating, 1);
    EXPECT_EQ(host.show.title, "Ombra | build 1.9.4 | New");
}

TEST_F(AppCommandsTest, NewShowChooserStartsInAFolderThatExists)
{
    // The last folder used was deleted since, with its parent.
    host.show.settings["fileChooserDir"] = file("gone/deeper").getFullPathName();
    // No answer is queued, so the chooser is cancelled and just its starting point is checked: of
    // the path "gone/deeper" the first folder that still exists is the test's own.
    invoke(AppCommands::newShow);
    ASSERT_EQ(host.saveChooser.size(), 1);
    // "nowarn" because the command itself refuses an existing name; a warning about overwriting
    // would offer what is then turned down.
    EXPECT_EQ(host.saveChooser[0],
              "Save the new show...|" + file("Show-Name.omb").getFullPathName() + "|nowarn");
}

TEST_F(AppCommandsTest, ClosingAPlayingShowAsksFirst)
{
    host.show.playing = true;
    host.open = true;
    {
        // The one scripted answer serves both commands. New show asks the same question as Close
        // show, and "No" stops it before its chooser opens, so no request is recorded. The block
        // ends these prompts before the next ones are made.
        ScriptedPrompts prompts(1); // "No"
        invoke(AppCommands::closeShow);
        invoke(AppCommands::newShow);
        EXPECT_EQ(prompts.count(), 2u);
        EXPECT_EQ(prompts.requests()[0].title, "Really close OMBRA show?");
        EXPECT_EQ(host.show.closes, 0);
        EXPECT_TRUE(host.saveChooser.isEmpty());
    }
    ScriptedPrompts prompts(0);
    invoke(AppCommands::closeShow);
    EXPECT_EQ(host.show.closes, 1);
    EXPECT_EQ(host.show.title, "No show loaded");
}

TEST_F(AppCommandsTest, SaveShowAsChecksTheExtensionAndCopies)
{
    ScriptedPrompts prompts;
    const auto original = file("Show.omb");
    host.createShowDatabase(original);
    // The marker row tells a copy from a freshly made show, which would have the table but not
    // this row.
    execOn(original, "INSERT INTO Things (Name, Value) VALUES ('Marker', 'kept');");
    host.show.currentShowPath = original.getFullPathName();

    // Unlike New show, which adds a missing extension, this command refuses the name and asks
    // again. "Copy.OMB" fails on its case and "Copy.txt" on its ending, so there are two prompts
    // before the third name is taken.
    host.saveAnswers = {file("Copy.OMB"), file("Copy.txt"), file("Copy.omb")};
    invoke(AppCommands::saveShowAs);
    ASSERT_EQ(prompts.count(), 2u);
    for (const auto& r : prompts.requests())
        EXPECT_EQ(r.text, "Ombra filenames must end with '.omb'. Please try again");
    EXPECT_EQ(queryColumn(file("Copy.omb"), "SELECT Value FROM Things WHERE Name='Marker'"),
              juce::StringArray("kept"));
    // The program goes on with the copy: the new file is what gets opened, not the original.
    EXPECT_EQ(host.show.opened.strings.getLast(), file("Copy.omb").getFullPathName());
    // Here an existing file may be replaced, so the chooser is asked to warn first.
    EXPECT_TRUE(host.saveChooser[0].endsWith("|warn"));

    // With no show open there is nothing to copy: it says so and asks for no name.
    prompts.clear();
    host.saveChooser.clear();
    // The empty path is what makes this "no show": the copy above worked although `open` was still
    // false when it was invoked.
    host.show.currentShowPath.clear();
    // Queued so that a chooser opened by mistake would show: it would take this name, and a file
    // could appear under it.
    host.saveAnswers = {file("Other.omb")};
    invoke(AppCommands::saveShowAs);
    ASSERT_EQ(prompts.count(), 1u);
    EXPECT_EQ(prompts.requests()[0].title, "No show found!");
    EXPECT_EQ(prompts.requests()[0].text,
              "Open or create a show first (from the File menu), or drag a show file onto the main window.");
    EXPECT_TRUE(host.saveChooser.isEmpty());
    EXPECT_FALSE(file("Other.omb").exists());
}

// A show's name leaves room for the journal SQLite writes beside it ("-journal" after
// it, in a folder's entry of 255 bytes): at 248 bytes the show could be made or copied
// but never changed, every change failing with "unable to open database file". Save As
// and New Show refuse such a name before anything is written, and take the longest
// that fits; a show of such a name made elsewhere is said not to be writable, and why.
TEST_F(AppCommandsTest, ANameTooLongForAShowsJournalIsRefusedBeforeAnythingIsWritten)
{
    // Builds a file name of exactly `bytes` bytes, the 4 of ".omb" included. Letters add two bytes
    // at a time, so the start must have the right parity: 248 is 122 letters and the ending, 247
    // is "a", 121 letters and the ending.
    const auto named = [&](int bytes)
    {
        // Accented, two bytes a letter; "a" makes an odd count.
        juce::String name = bytes % 2 == 0 ? "" : "a";
        while ((int)name.getNumBytesAsUTF8() + 4 < bytes)
            name += juce::String::charToString(0xe9);
        return file(name + ".omb");
    };
    // "-journal" adds 8 bytes: 247 + 8 = 255 just fits a folder entry, 248 + 8 = 256 does not.
    const auto tooLong = named(248), longest = named(247);
    // Checks the helper first; a name of the wrong length would make the cases below test
    // something else.
    ASSERT_EQ(tooLong.getFileName().getNumBytesAsUTF8(), 248u);
    ASSERT_EQ(longest.getFileName().getNumBytesAsUTF8(), 247u);
    const juce::String refusal =
        "That name is too long for a show file: a show's name may be at most 247 bytes "
        "(an accented letter counts two). Please try a shorter name";
    {
        SCOPED_TRACE("Save As");
        ScriptedPrompts prompts;
        const auto original = file("Show.omb");
        host.createShowDatabase(original);
        host.show.currentShowPath = original.getFullPathName();
        // The refusal leads back to the chooser, so one command meets both lengths: one prompt,
        // then the copy under the longest name.
        host.saveAnswers = {tooLong, longest};
        invoke(AppCommands::saveShowAs);
        ASSERT_EQ(prompts.count(), 1u);
        EXPECT_EQ(prompts.requests()[0].text, refusal);
        EXPECT_FALSE(tooLong.exists());
        EXPECT_EQ(host.show.opened, juce::StringArray(longest.getFullPathName()));
        // The copy takes a change.
        execOn(longest, "INSERT INTO Things (Name, Value) VALUES ('Marker', 'kept');");
        EXPECT_EQ(queryColumn(longest, "SELECT Value FROM Things WHERE Name='Marker'"),
                  juce::StringArray("kept"));
        EXPECT_EQ(ShowFileOpener::whyNotWritable(longest), "");
    }
    {
        SCOPED_TRACE("New Show");
        ScriptedPrompts prompts;
        host.open = true;
        // Compared with the count so far and not with 0, since the Save As part before this may
        // have closed a show.
        const auto closes = host.show.closes;
        // After the refusal the queue is empty, so the second chooser cancels the command. The
        // open show must survive that, as with an existing name.
        host.saveAnswers = {tooLong};
        invoke(AppCommands::newShow);
        ASSERT_EQ(prompts.count(), 1u);
        EXPECT_EQ(prompts.requests()[0].text, refusal);
        EXPECT_FALSE(tooLong.exists());
        EXPECT_EQ(host.show.closes, closes);
    }
    {
        SCOPED_TRACE("a show of that name made elsewhere");
        // The name itself fits the folder at 248 bytes, so the system's rename accepts it; it is
        // the journal's name that does not fit. This moves the copy the Save As part made, so that
        // part must have run.
        ASSERT_EQ(::rename(longest.getFullPathName().toRawUTF8(), tooLong.getFullPathName().toRawUTF8()), 0);
        EXPECT_EQ(ShowFileOpener::whyNotWritable(tooLong),
                  "the show file's name is longer than a show's name may be (247 bytes; an accented letter "
                  "counts two), so SQLite has no room for its journal beside it");
    }
}

TEST_F(AppCommandsTest, ReadingAMissingManualSaysSo)
{
    ScriptedPrompts prompts;
    host.manual = file("Documentation/ombra.pdf");
    invoke(AppCommands::readManual);
    ASSERT_EQ(prompts.count(), 1u);
    EXPECT_EQ(prompts.requests()[0].title, "Read the Ombra manual");
    EXPECT_EQ(prompts.requests()[0].text,
              "The Ombra manual is not installed. It belongs at '" + host.manual.getFullPathName() + "'.");
    // The message replaces the opening: no path to the missing file is handed to the system.
    EXPECT_TRUE(host.calls.isEmpty());
}

TEST_F(AppCommandsTest, SmallCommands)
{
    ScriptedPrompts prompts(0);
    // `open` is still false, so this call gives a message and no "standalone" entry; the second
    // call, after `open` is set, gives the entry.
    invoke(AppCommands::standaloneMode);
    ASSERT_EQ(prompts.count(), 1u);
    EXPECT_EQ(prompts.requests()[0].title, "No show found!");
    host.open = true;
    invoke(AppCommands::standaloneMode);

    invoke(AppCommands::readManual); // missing manual: a message, nothing opened
    host.manual = file("ombra.pdf");
    host.manual.create();
    invoke(AppCommands::readManual);
    invoke(AppCommands::preferences);
    invoke(AppCommands::resetWindowLayout);
    invoke(AppCommands::checkForRelease);
    invoke(AppCommands::exitProgram);
    // The whole list is compared, so it proves the order and also that the refused standalone call
    // and the missing manual left no entry.
    const juce::StringArray expected{juce::String("standalone"),
                                     "system:" + host.manual.getFullPathName(),
                                     juce::String("preferences"),
                                     juce::String("reset"),
                                     juce::String("system:") + AppCommands::productPageAddress,
                                     juce::String("quit")};
    EXPECT_EQ(host.calls, expected);
    invoke(AppCommands::about);
    // The last request is the one to look at, because earlier commands in this test have prompted
    // too.
    EXPECT_EQ(prompts.requests().back().title, "Ombra | build 1.9.4");
}

TEST_F(AppCommandsTest, Menus)
{
    EXPECT_EQ(commands.getMenuBarNames(), juce::StringArray({"File", "Help"}));
    // There are two menus, so index 2 is past the end and must give an empty menu, whatever name
    // comes with it.
    EXPECT_TRUE(entriesOf(commands.getMenuForIndex(2, "x")).empty());

    auto fileMenu = entriesOf(commands.getMenuForIndex(0, "File"));
    std::vector<int> ids;
    for (auto& e : fileMenu)
        ids.push_back(e.id);
    // The 0 is the parent of the recent shows' submenu, which is no command itself. Separators
    // have been left out by entriesOf().
    EXPECT_EQ(ids, (std::vector<int>{0x2000, 0x2001, 0x2003, 0x2002, 0, 0x2005, 0x2004, 0x2006}));
    EXPECT_TRUE(fileMenu[4].hasSubMenu);
    EXPECT_EQ(fileMenu[4].text, "Open recent show");

    // Translation files are read only from the support folder's Languages folder.
    TempShellHome home;
    const auto languages = home.supportFolder().getChildFile("Languages");
    ASSERT_TRUE(languages.createDirectory());
    for (auto name : {"Deutsch.language", "master.language", "Francais.language"})
        host.languages.add(languages.getChildFile(name));
    // The tick follows the stored name, compared with the file's name without its extension.
    host.show.settings["language"] = "Francais";
    const auto help = commands.getMenuForIndex(1, "Help");
    juce::PopupMenu::MenuItemIterator it(help);
    std::vector<MenuEntry> languageItems;
    while (it.next())
        if (it.getItem().subMenu != nullptr)
            languageItems = entriesOf(*it.getItem().subMenu);
    ASSERT_EQ(languageItems.size(), 3u);
    // An id is 1001 plus the file's place in the host's list, and 1000 is English. "master" is not
    // shown but keeps its place: Deutsch is 1001, 1002 is missing, Francais is 1003. Counting the
    // visible items instead would load the wrong file.
    EXPECT_EQ(languageItems[0].id, 1000);
    EXPECT_FALSE(languageItems[0].ticked);
    EXPECT_EQ(languageItems[1].id, 1001);
    EXPECT_EQ(languageItems[2].id, 1003);
    EXPECT_TRUE(languageItems[2].ticked);

    // Choosing a language stores its name; English drops the translation.
    ASSERT_TRUE(languages.getChildFile("Deutsch.language")
                    .replaceWithText("language: Deutsch\n\n\"File\" = \"Datei\"\n"));
    // The file got its contents after the menu was built, so the translation is read when the item
    // is chosen. The second argument is the index of the Help menu.
    commands.menuItemSelected(1001, 1);
    EXPECT_EQ(host.show.settings["language"], "Deutsch");
    EXPECT_EQ(TRANS("File"), "Datei");
    commands.menuItemSelected(1000, 1);
    EXPECT_EQ(host.show.settings["language"], "English");
    EXPECT_EQ(TRANS("File"), "File");
    // Each choice reports a language change once, English included.
    EXPECT_EQ(host.calls, juce::StringArray({"language", "language"}));
}

// Language items carry the ids 1001 + the file's place, up to 1199: from the 200th
// file on the items did nothing. The menu lists the files its ids reach, and every
// item it lists loads its file.
TEST_F(AppCommandsTest, EveryListedLanguageItemLoadsItsFile)
{
    TempShellHome home;
    const auto languages = home.supportFolder().getChildFile("Languages");
    ASSERT_TRUE(languages.createDirectory());
    // More files than the ids can reach: 1001 to 1199 is room for 199 of them. Each has its own
    // translation, so an item that loads a neighbour's file is noticed.
    for (int i = 0; i < 250; ++i)
    {
        const auto file = languages.getChildFile("L" + juce::String(i) + ".language");
        ASSERT_TRUE(file.replaceWithText("language: L" + juce::String(i) + "\n\"File\" = \"File " +
                                         juce::String(i) + "\"\n"));
        host.languages.add(file);
    }
    const auto help = commands.getMenuForIndex(1, "Help");
    std::vector<MenuEntry> items;
    for (juce::PopupMenu::MenuItemIterator it(help); it.next();)
        if (it.getItem().subMenu != nullptr)
            items = entriesOf(*it.getItem().subMenu);
    ASSERT_EQ(items.size(), 200u); // English and 199 files
    // Starts at 1, as item 0 is English and has no file.
    for (size_t i = 1; i < items.size(); ++i)
    {
        SCOPED_TRACE(items[i].text);
        commands.menuItemSelected(items[i].id, 1);
        EXPECT_EQ(host.show.settings["language"], items[i].text);
        // Without its "L" the item's text is the file's number: "L37" must translate "File" to
        // "File 37".
        EXPECT_EQ(TRANS("File"), "File " + items[i].text.substring(1));
    }
    commands.menuItemSelected(1000, 1);
}

// A language file whose name the settings file would store as another name (markup
// it strips) is not offered: chosen, it would be loaded but found at no later start,
// and never ticked. One whose name the folder gained after
// the menu was made is refused with a console line.
TEST_F(AppCommandsTest, ALanguageTheSettingsFileCannotKeepIsNotOffered)
{
    TempShellHome home;
    const auto languages = home.supportFolder().getChildFile("Languages");
    ASSERT_TRUE(languages.createDirectory());
    const struct
    {
        const char* name;
        bool offered;
    } cases[] = {
        {"<a><?x?>y", false}, // stored as "<a>y"
        {"<a b=x><?x y", false},
        {"<a>y", true}, // markup, but no element: stored as it is
        {"Deutsch", true},
    };
    for (const auto& c : cases)
    {
        const auto file = languages.getChildFile(juce::String(c.name) + ".language");
        ASSERT_TRUE(file.replaceWithText("language: " + juce::String(c.name) + "\n\"File\" = \"Datei\"\n"));
        host.languages.add(file);
    }
    const auto help = commands.getMenuForIndex(1, "Help");
    juce::StringArray listed;
    for (juce::PopupMenu::MenuItemIterator it(help); it.next();)
        if (it.getItem().subMenu != nullptr)
            for (const auto& item : entriesOf(*it.getItem().subMenu))
                listed.add(item.text);
    for (const auto& c : cases)
        EXPECT_EQ(listed.contains(c.name), c.offered) << c.name;

    host.show.settings["language"] = "Deutsch";
    // Empties the console text gathered so far, so the next take holds what the choice below
    // prints.
    takePendingConsoleText();
    // The first case is not in the menu, yet its id still leads to it, as from a menu made
    // earlier. So the choice has to check the name again, and must leave both the setting and the
    // translation as they were; loaded, the file would turn "File" into "Datei".
    commands.menuItemSelected(1001, 1); // "<a><?x?>y"
    EXPECT_EQ(host.show.settings["language"], "Deutsch");
    EXPECT_TRUE(takePendingConsoleText().contains("was not chosen: <a><?x?>y"));
    EXPECT_EQ(TRANS("File"), "File");
    juce::LocalisedStrings::setCurrentMappings(nullptr);
}

TEST_F(AppCommandsTest, RecentShowItemOpensItsEntry)
{
    ScriptedPrompts prompts;
    const auto a = file("A.omb"), b = file("B.omb");
    host.createShowDatabase(a);
    host.createShowDatabase(b);
    host.show.settings["recentShows"] = b.getFullPathName() + "\n/gone/Missing.omb\n" + a.getFullPathName();

    // Ids start at 100 for the first recent show, and an entry whose file is gone keeps its place:
    // B is 100, the missing one 101, A 102. Opening A then moves it to the front of the list.
    commands.menuItemSelected(102, 0);
    EXPECT_EQ(host.show.opened, juce::StringArray(a.getFullPathName()));
    EXPECT_EQ(RecentShows::parse(host.show.settings["recentShows"])[0], a.getFullPathName());

    // A vanished entry hands an empty file on: the open asks for one.
    commands.menuItemSelected(109, 0);
    EXPECT_EQ(host.show.chooserStarts.size(), 1);
}

// "Save show as..." copies what the program holds: a show whose file was deleted
// while open is written to the new file (the file itself is gone).
TEST_F(AppCommandsTest, SaveShowAsRescuesAShowWhoseFileWasDeleted)
{
    ScriptedPrompts prompts;
    const auto original = file("Show.omb");
    const auto library = file("Library.omb"); // the fake host's Fixtures.omb is no database
    ASSERT_TRUE(library.create());
    ASSERT_TRUE(ShowSchema::createNewShow(original));
    // Opened in the real database object, not in the fake host, because the copy has to come from
    // the connection the program holds.
    ASSERT_EQ(ShowFile::openShow(original, library).status, ShowFile::OpenResult::Status::opened);
    auto* db = TalvoDatabase::getInstance();
    db->execQuery("INSERT INTO Things (Name, Value) VALUES ('Marker', 'kept')");
    host.show.currentShowPath = original.getFullPathName();
    // On POSIX systems a deleted file can be read through handles that are already open, so the
    // marker row is still within reach after this.
    ASSERT_TRUE(original.deleteFile());

    host.saveAnswers = {file("Rescued.omb")};
    invoke(AppCommands::saveShowAs);
    EXPECT_EQ(prompts.count(), 0u);
    EXPECT_EQ(queryColumn(file("Rescued.omb"), "SELECT Value FROM Things WHERE Name='Marker'"),
              juce::StringArray("kept"));
    EXPECT_EQ(host.show.opened.strings.getLast(), file("Rescued.omb").getFullPathName());
    // The database instance is shared by the whole process, so a show left open would carry over
    // into later tests.
    ShowFile::closeShow();
}

// Start-up loads the translation the settings name, the Language menu the file it
// lists: both read it through the one checked reader. Only a regular file of bounded
// size inside the Languages folder is read (a fifo is not even opened: opening one
// waits for a writer), and lines cut off before their translation are left out
// (JUCE's reader searched past their end for the translation's quotes).
TEST_F(AppCommandsTest, EveryPathToATranslationFileReadsItThroughTheCheckedReader)
{
    TempShellHome home;
    const auto languages = home.supportFolder().getChildFile("Languages");
    ASSERT_TRUE(languages.createDirectory());
    const juce::String text = "language: Testish\n\n\"Keyboard\" = \"Tastiera\"\n";
    ASSERT_TRUE(languages.getChildFile("Testish.language").replaceWithText(text));
    // The first line has no translation and the second lacks even its closing quote. The good
    // lines after them must still load.
    ASSERT_TRUE(languages.getChildFile("Cut.language").replaceWithText("\"Alone\"\n\"Cut off\n" + text));
    auto big = text;
    // Doubling passes the limit in few steps. The text is plain ASCII, so its length in characters
    // is also its size in bytes.
    while (big.length() <= Languages::maxFileBytes)
        big += big;
    ASSERT_TRUE(languages.getChildFile("Big.language").replaceWithText(big));
    ASSERT_TRUE(languages.getChildFile("Folder.language").createDirectory());
    // Holds the same valid text as the good file, so if "../Outside" were followed, "Keyboard"
    // would come back as "Tastiera".
    ASSERT_TRUE(home.supportFolder().getChildFile("Outside.language").replaceWithText(text));
    const auto fifo = languages.getChildFile("Fifo.language");
    ASSERT_EQ(::mkfifo(fifo.getFullPathName().toRawUTF8(), 0600), 0);

    struct Case
    {
        const char* name; // as the settings name it: the file name without extension
        // What "Keyboard" must translate to. Getting the key itself back means no translation was
        // loaded, so the file was refused.
        const char* keyboard;
        const char* untranslated = nullptr; // a cut-off line's text
    };
    const Case cases[] = {
        {"Testish", "Tastiera"}, {"Cut", "Tastiera", "Cut off"}, {"Big", "Keyboard"},
        {"Folder", "Keyboard"},  {"../Outside", "Keyboard"},     {"Fifo", "Keyboard"},
    };
    // The start-up path gets the name, the menu path the file. For the menu the file is the one
    // entry in the host's list, which gives it the id 1001.
    const std::function<void(const juce::String&, const juce::File&)> paths[] = {
        [](const juce::String& name, const juce::File&) { Languages::loadTranslation(name); },
        [&](const juce::String&, const juce::File& file)
        {
            host.languages = {file};
            commands.menuItemSelected(1001, 1);
        },
    };
    const char* const pathNames[] = {"start-up", "Language menu"};
    for (size_t p = 0; p < std::size(paths); ++p)
        for (const auto& c : cases)
        {
            const auto file = languages.getChildFile(juce::String(c.name) + ".language");
            // Without this a case could pass or fail on the translation the case before it loaded.
            juce::LocalisedStrings::setCurrentMappings(nullptr);
            std::atomic<bool> done{false};
            // Loads in a thread of its own, so a reader that blocks on the fifo fails its case and
            // does not hang the test. The main thread leaves the host and commands alone until the
            // join.
            std::thread loader(
                [&]
                {
                    paths[p](c.name, file);
                    done = true;
                });
            // Waits at most 500 times 10 ms, about five seconds, and stops as soon as the loader
            // is done.
            for (int i = 0; i < 500 && !done; ++i)
                juce::Thread::sleep(10);
            // Kept before the fifo is opened below: that lets a blocked loader finish and set
            // `done`, which would hide that it had been stuck.
            const bool finished = done;
            // O_NONBLOCK makes this open fail at once if nobody is reading the fifo, so the test
            // cannot block here itself. Closing it again gives the waiting reader an end of file.
            if (!finished) // let a reader blocked on the fifo go
                if (const int fd = ::open(fifo.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK); fd >= 0)
                    ::close(fd);
            // Must come before the checks, which read the mappings the loader sets; a std::thread
            // destroyed without a join would end the program.
            loader.join();
            EXPECT_TRUE(finished) << pathNames[p] << ": " << c.name;
            EXPECT_EQ(juce::translate("Keyboard"), c.keyboard) << pathNames[p] << ": " << c.name;
            if (c.untranslated != nullptr)
                EXPECT_EQ(juce::translate(c.untranslated), c.untranslated) << pathNames[p] << ": " << c.name;
        }
    juce::LocalisedStrings::setCurrentMappings(nullptr);
}
