#include "app/AppCommands.h"
#include "app/AppGlobals.h"
#include "app/MainWindow.h"
#include "fixtures/FakeFixtureServer.h"
#include "remote/TalvoEventHandler.h"
#include "support/ProgramScenario.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>

// Named, as the test files of a unity build share their unnamed namespace.
namespace FixtureLookupWindow
{
namespace
{
const auto escape = juce::KeyPress(juce::KeyPress::escapeKey);
const auto returnKey = juce::KeyPress(juce::KeyPress::returnKey);
const juce::String windowTitle = "Looking up unknown fixtures...";

juce::Component* lookupWindow()
{
    auto* box = dynamic_cast<juce::AlertWindow*>(ProgramScenario::modalComponent());
    return box != nullptr && box->isShowing() && box->getName() == windowTitle ? box : nullptr;
}

// A show dropped on the main window as the display server hands a drop over.
void dropOnMainWindow(const juce::File& show)
{
    auto* peer = mainWindow->getPeer();
    ASSERT_NE(peer, nullptr);
    juce::ComponentPeer::DragInfo info;
    info.files.add(show.getFullPathName());
    info.position = mainWindow->getLocalBounds().getCentre();
    peer->handleDragMove(info);
    peer->handleDragDrop(info);
}

int occurrences(const juce::String& text, const juce::String& part)
{
    int count = 0;
    for (int at = text.indexOf(part); at >= 0; at = text.indexOf(at + 1, part))
        ++count;
    return count;
}
} // namespace

// A show whose devices 2 to 4 name modes the library lacks, opened in either program
// against a fixture server that holds every lookup's reply back: "Yes" to importing
// brings up the lookups' window with its Cancel, and Escape ends it while the server
// still holds the reply under way. A second launch, a drop, a remote action or a
// close arriving while the window stands frees nothing the lookups write to: the show
// stays open until they are over, and a show asked for opens afterwards. After the
// Cancel one console line names the devices left without data, and no box follows.
TEST(FixtureLookupWindow, EscapeEndsTheLookupsAndNothingArrivingMeanwhileFreesTheirShow)
{
    struct Row
    {
        const char* what;
        bool player;
        // Fired while the window stands; `next` is a second show.
        std::function<void(ProgramScenario&, const juce::File& next)> behind;
        bool nextOpensAfter;
        const char* said = ""; // on the console about it
    };
    const auto noteOn61 = [](ProgramScenario&, const juce::File&)
    { talvoEventHandler->handleIncomingMidiMessage(juce::MidiMessage::noteOn(1, 61, (juce::uint8)127)); };
    const auto secondLaunch = [](ProgramScenario& p, const juce::File& next)
    { EXPECT_TRUE(p.secondLaunch(next)); };
    const auto closeShow = [](ProgramScenario&, const juce::File&)
    { commandManager->invokeDirectly(AppCommands::closeShow, false); };
    const Row rows[] = {
        {"ombra, nothing else", false, {}, false},
        {"ombra, a second launch", false, secondLaunch, true},
        {"ombra, a show dropped on the main window", false,
         [](ProgramScenario&, const juce::File& next) { dropOnMainWindow(next); }, false,
         "[Drop] Answer the open dialog first: Next.omb not taken."},
        {"ombra, a MIDI note mapped to show control", false, noteOn61, false},
        {"ombra, File > Close", false, closeShow, false},
        {"ombra-player, nothing else", true, {}, false},
        {"ombra-player, a second launch", true, secondLaunch, true},
        {"ombra-player, a MIDI note mapped to show control", true, noteOn61, false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        ProgramScenario program;
        juce::WaitableEvent replyMayGo;
        std::atomic<int> lookupsHeld{0};
        FakeFixtureServer server;
        const SignalledAtEnd releaseAtEnd{replyMayGo};
        server.onRequest(
            [&](const juce::String& script)
            {
                if (!script.startsWith("fd_lookupfixturemode.php"))
                    return;
                ++lookupsHeld;
                replyMayGo.wait(120000);
            });

        const auto show = program.makeShow("Lookups.omb");
        const auto next = program.makeShow("Next.omb");
        ProgramScenario::execOn(
            show, "INSERT INTO PatchedFixtures(FixtureModeID, CustomName, DmxUniverse, DmxChannel, "
                  "DeviceNumber) VALUES (6101, 'Par A', 0, 10, 2), (6102, 'Par B', 0, 20, 3), "
                  "(6102, 'Par C', 0, 30, 4);"
                  "INSERT INTO EventMappings (Source, Event, Action, ActionParam) VALUES "
                  "(2, '144:61:127', 9, '');");

        program.pressOnNextBox(returnKey); // "Unknown fixtures": "Yes"
        bool windowStood = false, endedWhileHeld = false;
        program.step(
            [&]
            {
                if (lookupWindow() == nullptr || lookupsHeld == 0)
                    return false;
                windowStood = true;
                if (row.behind)
                    row.behind(program, next);
                return true;
            });
        program.step(
            [&]
            {
                // Whatever arrived is still in the queue or refused: the window stands.
                if (lookupWindow() == nullptr)
                    return false;
                EXPECT_TRUE(ProgramScenario::pressKey(escape));
                return true;
            });
        program.step(
            [&]
            {
                if (lookupWindow() != nullptr)
                    return false;
                endedWhileHeld = !replyMayGo.wait(0);
                return true;
            });
        const auto consoleBefore = ProgramScenario::consoleText().length();
        if (row.player)
            program.startPlayerOn(show);
        else
            program.start(show);
        ASSERT_TRUE(program.runSteps());
        EXPECT_TRUE(windowStood);
        EXPECT_TRUE(endedWhileHeld);
        // The lookup under way was the first: nothing was looked up after the Cancel.
        EXPECT_EQ(server.count("fd_lookupfixturemode.php"), 1);

        const auto& next_ = next;
        if (row.nextOpensAfter)
            EXPECT_TRUE(program.runUntil([&] { return program.openShowPath() == next_.getFullPathName(); }));
        else
        {
            pumpMessages(300);
            EXPECT_EQ(program.openShowPath(), show.getFullPathName());
        }
        juce::StringArray titles;
        for (const auto& box : program.boxes())
            titles.add(box.title);
        EXPECT_EQ(titles, juce::StringArray("Unknown fixtures"));
        const auto console = ProgramScenario::consoleText().substring(consoleBefore);
        EXPECT_EQ(occurrences(console, "left without fixture data"), 1) << console;
        EXPECT_TRUE(
            console.contains("[Fixture library] Cancelled: 3 devices (2, 3, 4) left without fixture data"))
            << console;
        EXPECT_FALSE(console.contains("could not locate fixture data"));
        EXPECT_FALSE(console.contains("not looked up"));
        EXPECT_TRUE(console.contains(row.said)) << console;
    }
}
// A show whose devices 2 onwards name a mode the library lacks, opened with "No" to
// importing: the question lists at most 20 devices and still fits on the screen with
// its buttons, and one box names the devices left without data, as one device's box
// always read.
TEST(FixtureLookupWindow, UnknownDevicesAreListedBoundedAndReportedInOneBox)
{
    // A box's text as read from it starts with its title.
    const juce::String askHead = "Unknown fixtures. This show contains some unknown fixtures: 2: Par 2\n";
    const juce::String askTail =
        " \nDo you want to import the missing fixtures now from 127.0.0.1? (Internet connection required)";
    const juce::String boxTail = ".\nFor assistance, please contact support@ombra-lighting.org";
    struct Row
    {
        const char* what;
        int devices;
        const char* listEnd;
        const char* boxDevices;
    };
    const Row rows[] = {
        {"one device", 1, "2: Par 2\n", "2"},
        {"a thousand devices", 1000, "20: Par 20\n21: Par 21\n... and 980 more\n",
         "2, 3, 4, 5, 6, 7, 8, 9, 10, 11 and 990 more"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        ProgramScenario program;
        FakeFixtureServer server;
        const auto show = program.makeShow("Unknown.omb");
        // Patched last device first: the lists follow the device numbers.
        ProgramScenario::execOn(
            show, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                      juce::String(row.devices) +
                      ") INSERT INTO PatchedFixtures(FixtureModeID, CustomName, DmxUniverse, DmxChannel, "
                      "DeviceNumber) SELECT 6101, 'Par ' || (" +
                      juce::String(row.devices + 2) + " - i), 0, 10, " + juce::String(row.devices + 2) +
                      " - i FROM n;");

        int askHeight = 0, screenHeight = 0;
        program.step(
            [&]
            {
                auto* box = dynamic_cast<juce::AlertWindow*>(ProgramScenario::modalComponent());
                if (box == nullptr || !box->isShowing() || box->getName() != "Unknown fixtures")
                    return false;
                askHeight = box->getHeight();
                screenHeight = box->getParentMonitorArea().getHeight();
                return true;
            });
        program.answerBoxesUntilQuiet(escape); // "No", then every box after it
        program.start(show);
        ASSERT_TRUE(program.runSteps());

        // A box whose text does not fit is cut to the screen, its text running on under
        // its buttons.
        EXPECT_GT(askHeight, 0);
        EXPECT_LT(askHeight, screenHeight - 50);
        const auto& boxes = program.boxes();
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[0].title, "Unknown fixtures");
        const auto& ask = boxes[0].text;
        EXPECT_TRUE(ask.startsWith(askHead + (row.devices == 1 ? " \n" : "3: Par 3\n"))) << ask;
        EXPECT_TRUE(ask.endsWith(juce::String(row.listEnd) + askTail)) << ask;
        EXPECT_FALSE(ask.contains("Par 22")) << ask;
        EXPECT_EQ(boxes[1].title, "Error");
        EXPECT_EQ(boxes[1].text, "Error. Error: could not locate fixture data for device " +
                                     juce::String(row.boxDevices) + boxTail);
        EXPECT_EQ(program.openShowPath(), show.getFullPathName());
    }
}
} // namespace FixtureLookupWindow
