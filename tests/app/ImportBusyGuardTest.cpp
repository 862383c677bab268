/*
 * Puts requests to open or close a show onto the message thread in the middle of work that writes
 * to the open show, and checks that the show connection stays on the first show until that work is
 * over. The first test posts each request from the fake server's callback, so it arrives while the
 * import waits for a reply. The second makes its request from inside the answer to a prompt. Both
 * look at the connection before pumping messages again, and then pump to let a postponed opening
 * take place.
 */
#include "ShowFileTestSupport.h"
#include "app/GuardedAppCommands.h"
#include "app/ShowSession.h"
#include "base/SingleInstance.h"
#include "database/PatchedFixtureModel.h"
#include "database/ShowFile.h"
#include "database/ShowSchema.h"
#include "engine/DmxEngine.h"
#include "fixtures/FakeFixtureServer.h"
#include "fixtures/FixtureLibraryTestSupport.h"
#include "fixtures/FixtureProxyFactory.h"
#include "fixtures/StarterFixtureLibrary.h"
#include "support/FakeSessionOwner.h"
#include "ui/ImportOneTask.h"

#include <atomic>

namespace
{
// Two shows and the program's session and commands on the real show database, with
// scripted choosers and prompts. A fixture import runs while a request to open or
// close a show arrives on the message thread.
class ImportBusyGuardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ignoreXErrorsLikeTheProgram();
        library = support.getFile().getChildFile("Fixtures.omb");
        ASSERT_TRUE(createStarterFixtureLibrary(library));
        for (const auto& show : {first, second})
        {
            // Each show is closed again once created, so both files exist and neither stays
            // connected when a test begins.
            ASSERT_TRUE(ShowSchema::createNewShow(show));
            ShowFile::closeShow();
        }
        manager.registerAllCommandsForTarget(&commands);
        manager.setFirstCommandTarget(&commands);
    }
    void TearDown() override
    {
        // The factory and the engine go first, while the show's database is still there; the
        // database instance goes last, after the session has closed its documents.
        FixtureProxyFactory::deleteInstance();
        DmxEngine::deleteInstance();
        session.closeAllDocuments();
        TalvoDatabase::deleteInstance();
    }

    // The file the show connection has open, "" when none.
    juce::String connectedFile()
    {
        auto* db = TalvoDatabase::getInstance();
        if (!db->isOpen)
            return {};
        // SQLite itself names the file behind the connection, so this check does not depend on the
        // path the session believes it has open.
        auto q = db->execQuery("SELECT file FROM pragma_database_list WHERE name='main'");
        return juce::String::fromUTF8(q.getStringField(0));
    }

    // Members are initialised in this order: the folders must come before the paths and the
    // session built from them, and the session and manager before the commands that refer to them.
    TempFolder support, shows;
    juce::File library;
    const juce::File first = shows.getFile().getChildFile("First.omb");
    const juce::File second = shows.getFile().getChildFile("Second.omb");
    juce::PropertySet settings;
    FakeSessionOwner owner;
    ShowSession session{owner, settings, support.getFile()};
    juce::ApplicationCommandManager manager;
    GuardedAppCommands commands{session, manager};
    ScriptedPrompts prompts;
};
} // namespace

// Every way of opening or closing a show, arriving while an import runs: the show the
// import writes into stays open until it is over. Requests from outside are carried
// out afterwards; the commands are refused.
TEST_F(ImportBusyGuardTest, NoShowOpensOrClosesWhileAnImportRuns)
{
    // Atomic because the message thread sets it while the server's callback polls it from another
    // thread.
    std::atomic<bool> handled{false};
    const auto runFolder = shows.getFile().getChildFile("run");
    SingleInstance running("ombra-guard-test", runFolder);
    ASSERT_TRUE(running.acquire(
        [&](const juce::String& message)
        {
            session.doFileOpen(juce::File(message));
            handled = true;
        }));
    SingleInstance secondLaunch("ombra-guard-test", runFolder);

    // The request is copied into the returned closure, since the parameter ends with this call;
    // the flag is shared by reference.
    auto handledAfter = [&](std::function<void()> f)
    {
        return [&handled, f]
        {
            f();
            handled = true;
        };
    };
    // The false makes the manager carry out the command before returning, so the flag is set only
    // once the command has run or been refused.
    auto command = [&](int id) { return handledAfter([this, id] { manager.invokeDirectly(id, false); }); };

    struct Row
    {
        const char* what;
        std::function<void()> request; // on the message thread; sets `handled` when done
        bool secondShowOpensAfter;
    };
    // Only the two requests that reach doFileOpen from outside are postponed. The first row does
    // not set the flag itself: the receiving instance's callback does, after its call to
    // doFileOpen.
    const Row rows[] = {
        {"a second launch naming a show",
         [&] { secondLaunch.sendToRunningInstance(second.getFullPathName()); }, true},
        {"a show file dropped on the main window", handledAfter([&] { session.doFileOpen(second); }), true},
        {"File > Open", command(AppCommands::openShow), false},
        {"a recent show",
         handledAfter([&] { commands.menuItemSelected(AppCommands::firstRecentShowItem, 0); }), false},
        {"File > New", command(AppCommands::newShow), false},
        {"File > Save show as", command(AppCommands::saveShowAs), false},
        {"File > Close", command(AppCommands::closeShow), false},
        {"Exit", command(AppCommands::exitProgram), false},
        {"the close when quitting", handledAfter([&] { session.closeAllDocuments(); }), false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        shows.getFile().getChildFile("New.omb").deleteFile();
        // The row before may have left the second show open, so every row starts from the first.
        // The recent list and the choosers are given files to go on with, so a command that
        // slipped through would leave a trace for the checks below.
        ASSERT_TRUE(session.doFileOpen(first));
        settings.setValue("recentShows", second.getFullPathName());
        const auto title = owner.windowTitle;
        owner.showAnswers = {second};
        owner.saveAnswers = {shows.getFile().getChildFile("New.omb")};
        owner.chooserStarts.clear();
        owner.saveTitles.clear();
        owner.quitAsked = false;
        handled = false;

        FakeFixtureServer server;
        server.addFixture("Acme", "Par", 42, {{801, "1ch", {{1, "Dimmer", 7, 0, 0, 255}}}});
        server.onRequest(
            [&](const juce::String& script)
            {
                // Other requests of the import pass at once; only the one for mode 801's channels
                // is held up, when the import has begun and is not yet complete.
                if (script != "fd_channels.php?ID=801")
                    return;
                juce::MessageManager::callAsync(row.request);
                // Holds the reply back until the request has been handled, for at most 500 x 10 ms
                // = 5 s. After that the import goes on and the check of the flag fails, rather
                // than the test hanging.
                for (int i = 0; i < 500 && !handled; ++i)
                    juce::Thread::sleep(10);
            });
        bool imported = false;
        {
            ImportOneTask task("Acme", "Par", 42);
            // Returns only when the import is over; messages are still dispatched meanwhile, which
            // is what lets the posted request run in between.
            task.runThread(juce::Thread::Priority::normal);
            imported = task.wasSuccessful();
        }

        EXPECT_TRUE(handled);
        EXPECT_TRUE(imported);
        EXPECT_EQ(connectedFile(), first.getFullPathName());
        EXPECT_EQ(session.getCurrentShowPath(), first.getFullPathName());
        EXPECT_EQ(owner.windowTitle, title);
        EXPECT_EQ(owner.choosersShown(), 0);
        EXPECT_FALSE(owner.quitAsked);
        EXPECT_FALSE(shows.getFile().getChildFile("New.omb").exists());
        EXPECT_EQ(queryColumn(library, "SELECT count(*) FROM FdFixtureModes WHERE FixtureModeID=801"),
                  juce::StringArray("1"));

        // Gives a postponed opening time to happen. For the refused commands the same wait shows
        // that nothing opens late: after "Exit" the first show is still connected.
        pumpMessages(400);
        EXPECT_EQ(connectedFile(), (row.secondShowOpensAfter ? second : first).getFullPathName());
    }
}

// The factory's question about unknown fixtures, its imports and its boxes run with the
// factory on the stack: a show asked for meanwhile opens once the rebuild is done.
TEST_F(ImportBusyGuardTest, AShowAskedForDuringTheUnknownFixturesQuestionOpensAfterTheRebuild)
{
    ASSERT_TRUE(session.doFileOpen(first));
    PatchedFixtureModel patched;
    patched.createPatchedFixture(777, 0, 0, 5, "Device 5");
    int questions = 0;
    // Every prompt gets the answer 1, but only the unknown fixtures question also asks for the
    // second show, at a moment when initialiseFactory has not returned.
    PromptsAnsweredBy prompts(
        [&](const PromptRequest& r)
        {
            if (r.title == "Unknown fixtures")
            {
                ++questions;
                session.doFileOpen(second);
            }
            return 1; // "No"
        });

    auto* factory = FixtureProxyFactory::getInstance();
    factory->initialiseFactory();
    EXPECT_EQ(questions, 1);
    // Checked before any message is pumped: the rebuild has finished on the first show, and the
    // unknown device has a proxy although the question was answered with "No".
    EXPECT_EQ(connectedFile(), first.getFullPathName());
    EXPECT_TRUE(factory->isReady());
    EXPECT_NE(factory->getProxyRef(patched.id), nullptr);

    pumpMessages(400);
    EXPECT_EQ(connectedFile(), second.getFullPathName());
}
