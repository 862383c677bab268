#include "app/AppGlobals.h"
#include "app/MainWindow.h"
#include "app/WindowPointers.h"
#include "base/KeyPressText.h"
#include "commandline/CliPanel.h"
#include "engine/DmxEngine.h"
#include "programmer/ProgrammerPanel.h"
#include "programmer/ProgrammerWindow.h"
#include "remote/TalvoEventHandler.h"
#include "remote/WingComms.h"
#include "remote/WingTestSupport.h"
#include "showcontrol/ShowControlPanel.h"
#include "showcontrol/ShowControlWindow.h"
#include "support/ProgramScenario.h"
#include "support/TestSupport.h"
#include "support/XKeys.h"
#include "ui/FormWindow.h"

#include <gtest/gtest.h>
#include <juce_osc/juce_osc.h>

// Named, as the test files of a unity build share their unnamed namespace.
namespace RemoteBehindQuestion
{
namespace
{
const auto escape = juce::KeyPress(juce::KeyPress::escapeKey);
const auto returnKey = juce::KeyPress(juce::KeyPress::returnKey);
const juce::String refusal = "[Remote control] Answer the open dialog first";

// Besides the show's own mappings (Encoder Wing key 8 and ctrl + S: show control;
// ctrl + P: programmer): Encoder Wing key 9 and MIDI note 60 for the programmer, note
// 61 for show control, and OSC input on any free port.
void addRemoteMappings(const juce::File& show)
{
    ProgramScenario::execOn(show, "INSERT INTO EventMappings (Source, Event, Action, ActionParam) VALUES "
                                  "(6, '7:1:0:9', 5, ''), (2, '144:60:127', 5, ''), (2, '144:61:127', 9, '');"
                                  "INSERT INTO Things (Name, Value) VALUES ('OscOn', '1'), ('OscIn', '0');");
}

// An Encoder Wing on the loopback. Its driver is one of the test's own, delivering to
// the program's event handler as the program's driver does (whose fixed ports another
// test's program may hold).
struct EncoderWing
{
    explicit EncoderWing(ProgramScenario& program) : comms(*talvoEventHandler, {"127.0.0.1", wing.port, 0, 0})
    {
        comms.start();
        comms.requestPoll();
        EXPECT_EQ(wing.receive(10000).size(), 5u); // the poll
        wing.talkTo(comms);
        wing.reply(9);
        EXPECT_TRUE(program.runUntil(
            [this]
            {
                const juce::ScopedLock lock(wingMutex);
                return comms.numWings() == 1;
            }));
    }
    // Key 8 is on bit 6 of byte 13, key 9 on bit 5.
    void press(int key)
    {
        wing.state(WingState().press(13, key == 8 ? 6 : 5));
        wing.state(WingState());
    }

    WingEmulator wing{"127.0.0.1"};
    WingComms comms;
};

// One kind of remote input, firing the control mapped to the programmer (5) or to show
// control (9).
struct RemoteKind
{
    const char* what;
    std::function<void(int action)> fire;
};

std::vector<RemoteKind> remoteKinds(EncoderWing& wing)
{
    return {
        {"an Encoder Wing key over UDP", [&wing](int action) { wing.press(action == 5 ? 9 : 8); }},
        {"a MIDI note",
         [](int action)
         {
             talvoEventHandler->handleIncomingMidiMessage(
                 juce::MidiMessage::noteOn(1, action == 5 ? 60 : 61, (juce::uint8)127));
         }},
        {"a keyboard trigger",
         [](int action)
         {
             talvoEventHandler->queueKeyEvent(
                 TalvoEventKbd(keyPressFromDescription(action == 5 ? "ctrl + P" : "ctrl + S"), true));
         }},
    };
}

int refusalsSince(int consoleBefore)
{
    const auto text = ProgramScenario::consoleText().substring(consoleBefore);
    int count = 0;
    for (int at = text.indexOf(refusal); at >= 0; at = text.indexOf(at + 1, refusal))
        ++count;
    return count;
}

bool boxOnTopTitled(const juce::String& title)
{
    auto* box = dynamic_cast<juce::AlertWindow*>(ProgramScenario::modalComponent());
    return box != nullptr && box->isShowing() && box->getName() == title;
}

juce::StringArray titlesSince(const ProgramScenario& program, size_t first)
{
    juce::StringArray titles;
    for (auto i = first; i < program.boxes().size(); ++i)
        titles.add(program.boxes()[i].title);
    return titles;
}

// A step: types the text into the name form on top, as the keyboard does.
void typeIntoForm(ProgramScenario& program, const juce::String& text)
{
    program.step(
        [text]
        {
            auto* form = dynamic_cast<FormWindow*>(ProgramScenario::modalComponent());
            if (form == nullptr || !form->isShowing())
                return false;
            for (const auto c : text)
                EXPECT_TRUE(ProgramScenario::pressKey(juce::KeyPress((int)c, 0, c)));
            return true;
        });
}

// A step: the show the second launch named opens; "Close current OMBRA show?", when
// the open one plays, is answered "Yes".
void waitForShowChange(ProgramScenario& program, const juce::File& next)
{
    program.step(
        [&program, next]
        {
            if (boxOnTopTitled("Close current OMBRA show?"))
                EXPECT_TRUE(ProgramScenario::pressKey(returnKey));
            return program.openShowPath() == next.getFullPathName();
        });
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

int looksNamed(const juce::File& show, const juce::String& name)
{
    return ProgramScenario::valueOf(show, "SELECT count(*) FROM Looks WHERE Name='" + name + "'")
        .getIntValue();
}
// An Encoder Wing key going down.
WingEvent encoderKey(int key)
{
    WingEvent e;
    e.wingType = 7;
    e.kind = 1;
    e.keys.push_back({0, key, true});
    return e;
}

// Closes show control, answering "Really stop show?" when something plays.
void closeShowControl(ProgramScenario& program)
{
    if (showControlWindow == nullptr)
        return;
    if (!DmxEngine::instance()->getLayers().empty())
    {
        program.step(
            []
            {
                mainWindow->toggleWindow(9);
                return true;
            });
        program.pressOnNextBox(returnKey);
        ASSERT_TRUE(program.runSteps());
    }
    else
        mainWindow->toggleWindow(9);
    ASSERT_TRUE(program.runUntil([] { return showControlWindow == nullptr; }));
}
} // namespace

// Events that come in the same tick as a remote action that raises a box wait for its
// answer, while newer ones run in the box's loop. Once it is answered, an older level
// that waited must not put its value back over a newer one of the same control (MIDI
// controller 7 directly controls channel 1, controller 8 sets the grand master: 20
// waited, 255 came meanwhile), and a window action that waited (typing "7" on the
// command line, the programmer's toggle) is refused with the dialog's line, as it
// would have been had it come while the box stood: for each box a remote action raises.
TEST(RemoteActionsDuringQuestion, EventsHeldBehindEachBoxOfARemoteActionYieldToNewerOnes)
{
    ProgramScenario program;
    const auto show = program.makeShow("Remote.omb");
    addRemoteMappings(show);
    ProgramScenario::execOn(show, "INSERT INTO EventMappings (Source, Event, Action, ActionParam) VALUES "
                                  "(6, '7:1:0:60', 10, 'x'), (2, '176:7:0', 19, '1'), (2, '176:8:0', 13, ''),"
                                  "(1, 'ctrl + T', 1, '7');");
    program.start(show);
    ASSERT_EQ(program.openShowPath(), show.getFullPathName());
    const ProgrammerContentsDropped dropped;
    auto& engine = *DmxEngine::instance();
    auto midi = [](const juce::MidiMessage& m) { talvoEventHandler->handleIncomingMidiMessage(m); };
    auto levels = [&](int value)
    {
        midi(juce::MidiMessage::controllerEvent(1, 7, value));
        midi(juce::MidiMessage::controllerEvent(1, 8, value));
    };
    auto programmerWithContents = [&](bool kept)
    {
        if (showControlWindow == nullptr)
            mainWindow->toggleWindow(9);
        ASSERT_TRUE(program.typeLine("1 @ 50"));
        ASSERT_TRUE(program.runUntil([] { return ProgrammerWindow::current() != nullptr; }));
        if (!kept)
            ProgrammerWindow::current()->getPanel().reset(); // its layer plays on
    };

    struct Case
    {
        const char* box;
        int key; // the Encoder Wing key whose action raises it
        std::function<void()> setUp;
        juce::KeyPress answer;
    };
    const Case cases[] = {
        {"Remote Control error", 60, [] { mainWindow->toggleWindow(9); }, returnKey},
        {"Close windows first!", 6, [] {}, returnKey}, // the patch, with show control open
        {"Really stop show?", 8, [&] { programmerWithContents(false); }, escape},
        {"Programmer contents not yet saved", 9, [&] { programmerWithContents(true); }, escape},
        {"Close patch window first!", 9,
         [&]
         {
             ProgrammerWindow::current()->getPanel().reset();
             mainWindow->toggleWindow(5);
             ASSERT_TRUE(program.runUntil([] { return programmerWindow == nullptr; }));
             closeShowControl(program);
             mainWindow->toggleWindow(7);
             ASSERT_TRUE(program.runUntil([] { return patchWindow != nullptr; }));
         },
         returnKey},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.box);
        c.setUp();
        const bool grandMasterShown = showControlWindow != nullptr;
        // At rest, and an action carried out with no dialog open: a refusal after it is news.
        levels(0);
        ASSERT_TRUE(program.runUntil(
            [&] {
                return engine.getOverrideValue(0) == 0 && (!grandMasterShown || engine.getGrandMaster() == 0);
            }));
        const bool programmerOpen = programmerWindow != nullptr;
        const int consoleBefore = program.consoleText().length();
        const auto boxesBefore = program.boxes().size();

        program.step(
            [&]
            {
                // One tick: the action that asks, then levels and window actions.
                talvoEventHandler->queueWingEvent(encoderKey(c.key));
                talvoEventHandler->queueKeyEvent(TalvoEventKbd(keyPressFromDescription("ctrl + T"), true));
                levels(10);
                midi(juce::MidiMessage::noteOn(1, 60, (juce::uint8)127));
                return true;
            });
        program.step(
            [&]
            {
                if (!boxOnTopTitled(c.box))
                    return false;
                levels(127);
                return true;
            });
        program.step([&] { return engine.getOverrideValue(0) == 255; });
        program.pressOnNextBox(c.answer);
        ASSERT_TRUE(program.runSteps());
        // The rest of the tick has run once the last of it, the programmer's toggle, is
        // told of (or, wrongly, carried out).
        EXPECT_TRUE(program.runUntil(
            [&]
            {
                return program.consoleText()
                           .substring(consoleBefore)
                           .contains(refusal + ": action 5 was not carried out.") ||
                       (programmerWindow != nullptr) != programmerOpen;
            },
            20000))
            << program.consoleText().substring(consoleBefore);

        EXPECT_EQ(engine.getOverrideValue(0), 255) << "channel 1 went back to the level that waited";
        if (grandMasterShown)
            EXPECT_EQ(engine.getGrandMaster(), 255) << "the grand master went back to the level that waited";
        EXPECT_EQ(refusalsSince(consoleBefore), 2) << program.consoleText().substring(consoleBefore);
        EXPECT_TRUE(program.consoleText()
                        .substring(consoleBefore)
                        .contains(refusal + ": action 1 was not carried out."));
        EXPECT_FALSE(cliPanelPtr->cmdText.getText().contains("7")) << cliPanelPtr->cmdText.getText();
        EXPECT_EQ(programmerWindow != nullptr, programmerOpen);
        EXPECT_EQ(titlesSince(program, boxesBefore), juce::StringArray({c.box}));
        EXPECT_EQ(ProgramScenario::modalComponent(), nullptr);
    }
    mainWindow->toggleWindow(7);
    EXPECT_TRUE(program.runUntil([] { return patchWindow == nullptr; }));
}

// New contents in the programmer, its remote control pressed: "save changes?" opens.
// Pressed again, or any other remote window action, while the question is open, the
// window stays until the question is answered; the answer saves the cue and closes it.
TEST(RemoteActionsDuringQuestion, TheProgrammersQuestionKeepsItsWindowUntilAnswered)
{
    ProgramScenario program;
    const auto show = program.makeShow("Remote.omb");
    const auto next = program.makeShow("Next.omb");
    addRemoteMappings(show);
    program.start(show);
    ASSERT_EQ(program.openShowPath(), show.getFullPathName());
    const ProgrammerContentsDropped dropped;
    EncoderWing wing(program);

    struct Case
    {
        const char* what;
        std::function<void()> ask;    // opens the question
        std::function<void()> behind; // fired while it is open
        // What that has done once it has been dealt with.
        std::function<bool(int consoleBefore)> dealtWith;
        // The show it names opens once the question and the save are over.
        bool opensAShow = false;
    };
    std::vector<Case> cases;
    for (const auto& kind : remoteKinds(wing))
        cases.push_back({kind.what, [kind] { kind.fire(5); }, [kind] { kind.fire(5); },
                         [](int consoleBefore) { return refusalsSince(consoleBefore) == 1; }});
    // However a second close reaches the window, it is no answer to the question.
    cases.push_back({"the window's close button, twice", [] { programmerWindow->closeButtonPressed(); },
                     [] { programmerWindow->closeButtonPressed(); }, [](int) { return true; }});
    // A drop the framework would keep from the blocked window without a word is turned
    // down with a console line; the show stays.
    cases.push_back({"a show dropped on the main window", [&wing] { wing.press(9); },
                     [&] { dropOnMainWindow(next); },
                     [&](int consoleBefore)
                     {
                         return program.consoleText()
                                    .substring(consoleBefore)
                                    .contains("[Drop] Answer the open dialog first: Next.omb not taken.") &&
                                program.openShowPath() == show.getFullPathName();
                     }});
    cases.push_back({"a second launch", [&wing] { wing.press(9); }, [&] { program.secondLaunch(next); },
                     [&](int consoleBefore)
                     {
                         return program.consoleText()
                             .substring(consoleBefore)
                             .contains("this show opens when it has closed: " + next.getFullPathName());
                     },
                     true});

    int row = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const juce::String name = "Remote " + juce::String(++row);
        const int consoleBefore = program.consoleText().length();
        const auto boxesBefore = program.boxes().size();
        ASSERT_TRUE(program.typeLine("1 @ 50"));
        ASSERT_TRUE(program.runUntil(
            [] {
                return ProgrammerWindow::current() != nullptr &&
                       ProgrammerWindow::current()->getPanel().isModified();
            }));

        bool keptUnderTheQuestion = false;
        program.step(
            [&]
            {
                c.ask();
                return true;
            });
        program.step([] { return boxOnTopTitled("Programmer contents not yet saved"); });
        program.step(
            [&]
            {
                c.behind();
                return true;
            });
        // Dealt with, or (wrongly) carried out: the window gone, or another box on top.
        program.step(
            [&]
            {
                return c.dealtWith(consoleBefore) || ProgrammerWindow::current() == nullptr ||
                       !boxOnTopTitled("Programmer contents not yet saved");
            },
            20000);
        program.step(
            [&]
            {
                keptUnderTheQuestion = ProgrammerWindow::current() != nullptr &&
                                       boxOnTopTitled("Programmer contents not yet saved");
                return true;
            });
        program.pressOnNextBox(returnKey); // "Save as cue"
        typeIntoForm(program, name);
        program.pressOnNextBox(returnKey); // OK
        // The waiting open asks about the playing show as soon as the save is over:
        // answered in the same run of steps, however soon it comes.
        if (c.opensAShow)
            waitForShowChange(program, next);
        ASSERT_TRUE(program.runSteps());

        EXPECT_TRUE(keptUnderTheQuestion);
        EXPECT_EQ(titlesSince(program, boxesBefore), juce::StringArray({"Programmer contents not yet saved",
                                                                        "Save programmer as a new cue..."}));
        EXPECT_TRUE(program.runUntil([] { return programmerWindow == nullptr; })) << "the close goes on";
        EXPECT_FALSE(mainWindow->getButton(MainWindow::programmerSlot).getToggleState());
        EXPECT_EQ(looksNamed(show, name), 1) << program.consoleText().substring(consoleBefore);
    }
    waitForShowChange(program, next);
    EXPECT_TRUE(program.runSteps());
}

// Show control playing, its remote control pressed: "Really stop show?" opens. More
// presses while it is open stack no boxes; "No" keeps the window with its button on,
// and the next press asks again and, on "Yes", closes it. Light actions (OSC's grand
// master) go on under the question.
TEST(RemoteActionsDuringQuestion, ShowControlsQuestionStacksNoBoxesAndKeepsItsButtonInStep)
{
    ProgramScenario program;
    const auto show = program.makeShow("Remote.omb");
    const auto next = program.makeShow("Next.omb");
    addRemoteMappings(show);
    program.start(show);
    ASSERT_EQ(program.openShowPath(), show.getFullPathName());
    EncoderWing wing(program);
    // Something plays: the programmer's layer, left empty so that closing the show asks
    // nothing of it.
    ASSERT_TRUE(program.typeLine("1 @ 50"));
    ASSERT_TRUE(program.runUntil([] { return ProgrammerWindow::current() != nullptr; }));
    ProgrammerWindow::current()->getPanel().reset();
    const auto& button = mainWindow->getButton(MainWindow::showControlSlot);

    struct Case
    {
        RemoteKind opener;
        std::function<void()> behind;
        std::function<bool(int consoleBefore)> dealtWith;
    };
    std::vector<Case> cases;
    for (const auto& kind : remoteKinds(wing))
        cases.push_back({kind,
                         // Once: a repeat behind the same question is refused without a
                         // second line, and would leave nothing to wait for.
                         [kind] { kind.fire(9); },
                         [](int consoleBefore) { return refusalsSince(consoleBefore) == 1; }});
    const auto keyboard = remoteKinds(wing)[2];
    cases.push_back({{"OSC's grand master", keyboard.fire},
                     []
                     {
                         juce::OSCSender osc;
                         ASSERT_TRUE(osc.connect("127.0.0.1", talvoEventHandler->getOscInputPort()));
                         ASSERT_TRUE(osc.send("/sc/gm", 0.5f));
                     },
                     [](int) { return std::abs(DmxEngine::instance()->getGrandMaster() - 127.5) < 1; }});
    cases.push_back({{"a second launch", keyboard.fire},
                     [&] { program.secondLaunch(next); },
                     [&](int consoleBefore)
                     {
                         return program.consoleText()
                             .substring(consoleBefore)
                             .contains("this show opens when it has closed: " + next.getFullPathName());
                     }});

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.opener.what);
        const int consoleBefore = program.consoleText().length();
        if (showControlWindow == nullptr)
        {
            c.opener.fire(9);
            ASSERT_TRUE(program.runUntil([] { return showControlWindow != nullptr; }));
        }
        ASSERT_FALSE(DmxEngine::instance()->getLayers().empty()) << "nothing playing: nothing to ask";
        const auto boxesBefore = program.boxes().size();

        bool keptUnderTheQuestion = false;
        program.step(
            [&]
            {
                c.opener.fire(9);
                return true;
            });
        program.step([] { return boxOnTopTitled("Really stop show?"); });
        program.step(
            [&]
            {
                c.behind();
                return true;
            });
        program.step([&] { return c.dealtWith(consoleBefore) || !boxOnTopTitled("Really stop show?"); },
                     20000);
        program.step(
            [&]
            {
                keptUnderTheQuestion = showControlWindow != nullptr && boxOnTopTitled("Really stop show?");
                return true;
            });
        program.pressOnNextBox(escape); // "No"
        ASSERT_TRUE(program.runSteps());
        EXPECT_TRUE(keptUnderTheQuestion);
        EXPECT_TRUE(c.dealtWith(consoleBefore)) << "grand master " << DmxEngine::instance()->getGrandMaster();
        EXPECT_EQ(titlesSince(program, boxesBefore), juce::StringArray({"Really stop show?"}));
        EXPECT_EQ(ProgramScenario::modalComponent(), nullptr);
        if (program.consoleText().substring(consoleBefore).contains(next.getFullPathName()))
        {
            // The second launch's show opens once the question has ended.
            waitForShowChange(program, next);
            EXPECT_TRUE(program.runSteps());
            break;
        }
        EXPECT_NE(showControlWindow, nullptr);
        EXPECT_TRUE(button.getToggleState());

        // In step with its window: the next press asks again, and "Yes" closes it.
        program.step(
            [&]
            {
                c.opener.fire(9);
                return true;
            });
        program.pressOnNextBox(returnKey); // "Yes"
        ASSERT_TRUE(program.runSteps());
        EXPECT_TRUE(program.runUntil([] { return showControlWindow == nullptr; }));
        EXPECT_FALSE(button.getToggleState());
        EXPECT_EQ(titlesSince(program, boxesBefore),
                  juce::StringArray({"Really stop show?", "Really stop show?"}));
    }
    EXPECT_EQ(program.openShowPath(), next.getFullPathName());
}
// A drop turned down behind a question leaves later drops working: the same show
// dropped at the same place once the question is answered opens, and so does a show
// dropped where a file that is no show was dropped before (the framework went on
// offering such drags to nobody).
TEST(RemoteActionsDuringQuestion, ADropTurnedDownLeavesLaterDropsAtThatPlaceWorking)
{
    ProgramScenario program;
    const auto show = program.makeShow("First.omb");
    const auto second = program.makeShow("Second.omb");
    const auto third = program.makeShow("Third.omb");
    const auto notes = program.home.root.getChildFile("notes.txt");
    ASSERT_TRUE(notes.replaceWithText("no show"));
    program.start(show);
    ASSERT_EQ(program.openShowPath(), show.getFullPathName());

    const int consoleBefore = program.consoleText().length();
    program.step(
        []
        {
            MainWindow::doResetWindows(); // asks; the steps after run inside its loop
            return true;
        });
    program.step(
        [&]
        {
            if (!boxOnTopTitled("Reset window layout"))
                return false;
            dropOnMainWindow(second);
            return true;
        });
    program.pressOnNextBox(escape);
    ASSERT_TRUE(program.runSteps());
    EXPECT_TRUE(program.consoleText()
                    .substring(consoleBefore)
                    .contains("[Drop] Answer the open dialog first: Second.omb not taken."));
    EXPECT_EQ(program.openShowPath(), show.getFullPathName());

    dropOnMainWindow(second);
    waitForShowChange(program, second);
    EXPECT_TRUE(program.runSteps());
    EXPECT_EQ(program.openShowPath(), second.getFullPathName());

    dropOnMainWindow(notes);
    pumpMessages(200);
    dropOnMainWindow(third);
    waitForShowChange(program, third);
    EXPECT_TRUE(program.runSteps());
    EXPECT_EQ(program.openShowPath(), third.getFullPathName());
}

// A field being typed into (the grand master's box) is no dialog, and no remote action
// takes its keys either: an action that would open or close a window, type on the
// command line or ask is refused with a line that says a field is being typed into, and
// the field keeps what was typed so far and the keys. The programmer opened to each
// remote input, and the field's half-typed "4" (of "40") was taken as 3.9 %; show
// control closed by its remote control took it too. A show handed over by a second
// launch waits until the field is left, with a line that says so: the question that
// closing the playing show asks would take the keys meant for the field. A show dropped
// is not taken until the field is left.
TEST(RemoteActionsDuringQuestion, AFieldBeingTypedIntoIsNoQuestion)
{
    // The field stays open only while its window keeps the focus: no other test's
    // window may take it.
    if (!runningAloneOnOwnDisplay())
        return runAloneOnOwnDisplay();
    ProgramScenario program;
    const auto show = program.makeShow("Remote.omb");
    const auto next = program.makeShow("Next.omb");
    addRemoteMappings(show);
    program.start(show);
    const ProgrammerContentsDropped dropped;
    EncoderWing wing(program);
    const auto gmBox = []() -> juce::Label*
    {
        mainWindow->toggleWindow(9);
        if (showControlWindow == nullptr)
            return nullptr;
        auto& gm = dynamic_cast<ShowControlWindow&>(*showControlWindow).getPanel().getMasters().gmSlider;
        for (auto* child : gm.getChildren())
            if (auto* label = dynamic_cast<juce::Label*>(child))
                return label;
        return nullptr;
    };
    auto* box = gmBox();
    ASSERT_NE(box, nullptr);
    const juce::String fieldRefusal = "[Remote control] A field is being typed into: action ";

    const int fieldTypedFrom = ProgramScenario::consoleText().length();
    for (const auto& kind : remoteKinds(wing))
    {
        SCOPED_TRACE(kind.what);
        box->showEditor();
        ASSERT_NE(box->getCurrentTextEditor(), nullptr);
        box->getCurrentTextEditor()->setText("4", false);
        kind.fire(5);
        EXPECT_TRUE(program.runUntil(
            [&]
            { return ProgramScenario::consoleText().substring(fieldTypedFrom).contains(fieldRefusal + "5"); },
            10000));
        program.runUntil([] { return false; }, 200);
        EXPECT_EQ(programmerWindow, nullptr);
        EXPECT_TRUE(box->isBeingEdited());
        EXPECT_EQ(box->getText(true), "4");
        EXPECT_EQ(refusalsSince(fieldTypedFrom), 0)
            << ProgramScenario::consoleText().substring(fieldTypedFrom);
        box->hideEditor(true);
    }
    EXPECT_EQ(DmxEngine::instance()->getGrandMaster(), 255);

    // Its remote control (note 61) neither closes show control nor takes what was typed;
    // the operator's Return does: 33 % of 255 is 84.
    box->showEditor();
    ASSERT_NE(box->getCurrentTextEditor(), nullptr);
    box->getCurrentTextEditor()->setText("33", false);
    const int beforeClose = ProgramScenario::consoleText().length();
    remoteKinds(wing)[1].fire(9);
    EXPECT_TRUE(program.runUntil(
        [&] { return ProgramScenario::consoleText().substring(beforeClose).contains(fieldRefusal + "9"); },
        10000));
    EXPECT_NE(showControlWindow, nullptr);
    EXPECT_TRUE(box->isBeingEdited());
    EXPECT_EQ(DmxEngine::instance()->getGrandMaster(), 255);
    box->hideEditor(false);
    EXPECT_EQ(DmxEngine::instance()->getGrandMaster(), 84);
    mainWindow->toggleWindow(9);
    ASSERT_TRUE(program.runUntil([] { return showControlWindow == nullptr; }));

    box = gmBox();
    ASSERT_NE(box, nullptr);
    program.runUntil([] { return false; }, 500); // the new window's focus has come
    box->showEditor();
    ASSERT_NE(box->getCurrentTextEditor(), nullptr);
    box->getCurrentTextEditor()->setText("40", false);
    const int consoleBefore = ProgramScenario::consoleText().length();
    ASSERT_TRUE(program.secondLaunch(next));
    EXPECT_TRUE(program.runUntil(
        [&]
        {
            return ProgramScenario::consoleText()
                .substring(consoleBefore)
                .contains("[Show] A field is being typed into; this show opens when it has been left: " +
                          next.getFullPathName());
        }));
    program.runUntil([] { return false; }, 300);
    EXPECT_EQ(program.openShowPath(), show.getFullPathName());
    EXPECT_TRUE(box->isBeingEdited());

    // Return in the field: the value is taken, then the show opens.
    EXPECT_TRUE(ProgramScenario::pressKey(juce::KeyPress(juce::KeyPress::returnKey)));
    EXPECT_EQ(DmxEngine::instance()->getGrandMaster(), 102); // 40 % of 255
    waitForShowChange(program, next);
    EXPECT_TRUE(program.runSteps());
    EXPECT_EQ(program.openShowPath(), next.getFullPathName());

    // A show dropped meanwhile is not taken, with a line that says a field is being
    // typed into (the drop ended the field, taking what was typed, and the show opened);
    // dropped once the field is left, it opens, with no word of a dialog.
    const auto third = program.makeShow("Third.omb");
    box = gmBox();
    ASSERT_NE(box, nullptr);
    program.runUntil([] { return false; }, 500);
    box->showEditor();
    ASSERT_TRUE(box->isBeingEdited());
    const int beforeDrop = ProgramScenario::consoleText().length();
    dropOnMainWindow(third);
    EXPECT_TRUE(program.runUntil(
        [&]
        {
            return ProgramScenario::consoleText()
                .substring(beforeDrop)
                .contains("[Drop] A field is being typed into: end it with Return or Escape first; Third.omb "
                          "not taken.");
        }));
    program.runUntil([] { return false; }, 300);
    EXPECT_TRUE(box->isBeingEdited());
    EXPECT_EQ(program.openShowPath(), next.getFullPathName());
    EXPECT_TRUE(ProgramScenario::pressKey(juce::KeyPress(juce::KeyPress::escapeKey)));
    ASSERT_TRUE(program.runUntil([&] { return !box->isBeingEdited(); }, 3000));
    dropOnMainWindow(third);
    waitForShowChange(program, third);
    EXPECT_TRUE(program.runSteps());
    EXPECT_EQ(program.openShowPath(), third.getFullPathName());
    EXPECT_FALSE(
        ProgramScenario::consoleText().substring(beforeDrop).contains("Answer the open dialog first"))
        << ProgramScenario::consoleText().substring(beforeDrop);
}

} // namespace RemoteBehindQuestion
