#include "database/DbTestSupport.h"
#include "database/EventMappingModel.h"
#include "engine/DmxEngineLayer.h"
#include "remote/RemoteTestSupport.h"
#include "remote/TalvoEventHandler.h"

#include "base/KeyPressText.h"
#include "base/TermMsg.h"
#include "engine/EngineLocks.h"
#include "support/ScriptedPrompts.h"

#include <thread>

// A show with only the mappings a test adds, a handler over fake windows, and an
// engine of its own whose grand master the show-control fader moves.
class EventHandlerTest : public ShowDbTest
{
protected:
    void SetUp() override
    {
        ShowDbTest::SetUp();
        ASSERT_TRUE(db->execDML("DELETE FROM EventMappings;"));
        targets.showControl.engine = &engine;
        handler = std::make_unique<TalvoEventHandler>(targets, &engine);
        handler->stopTimer(); // the tests dispatch by hand
    }

    void TearDown() override
    {
        handler.reset();
        ShowDbTest::TearDown();
    }

    void map(int source, const juce::String& event, int action, const juce::String& param = {})
    {
        EventMappingModel row;
        row.addEventMapping(source, event, action, param);
        ASSERT_GT(row.id, 0);
    }

    static TalvoEventKbd key(int32_t code, int32_t modifiers = 0, bool pressed = true)
    {
        return TalvoEventKbd({code, modifiers, 0}, pressed);
    }

    std::vector<double>& grandMaster() { return targets.showControl.grandMasterFader; }

    DmxEngine engine;
    FakeTargets targets;
    std::unique_ptr<TalvoEventHandler> handler;
};

TEST_F(EventHandlerTest, KeyMappingsMatchModifiersAndCodesAndRunOnPressAndRelease)
{
    map(triggerKeyboard, "escape", 13);
    map(triggerKeyboard, "ctrl + P", 15);
    map(triggerKeyboard, "ctrl + F1", 16);
    handler->initialise();
    ASSERT_EQ(handler->getActionMap().size(), 3u);

    // A window key: down and up, no modifiers; both run the action with 1.0.
    handler->queueKeyEvent(key(TalvoKeys::escapeKey, 0, true));
    handler->queueKeyEvent(key(TalvoKeys::escapeKey, 0, false));
    // Window keys carry no modifiers, so "ctrl + P" stays unmatched; typed into the
    // command line with Control it matches, in either letter case.
    handler->queueKeyEvent(key('P'));
    handler->queueKeyEvent(key('p', TalvoKeys::ctrlModifier));
    // The footswitch's key press reads from "CTRL + F1".
    handler->queueKeyEvent(TalvoEventKbd(keyPressFromDescription("CTRL + F1"), true));
    RecordingEventObserver observer;
    handler->addObs(&observer);
    handler->timerCallback();

    EXPECT_EQ(grandMaster(), (std::vector<double>{255.0, 255.0}));
    EXPECT_EQ(engine.getGrandMaster(), 255);
    EXPECT_EQ(targets.showControl.taps, 1);
    EXPECT_EQ(targets.showControl.resyncs, 1);
    EXPECT_EQ(observer.seen, (std::vector<std::string>{"key"})) << "only the plain P is unmatched";
    handler->deleteObs(&observer);
}

TEST_F(EventHandlerTest, MidiControllersMergeWithinATickAndNotesRunOnAndOff)
{
    map(triggerMidi, "176:7:0", 13);    // controller 7, channel 1
    map(triggerMidi, "144:60:100", 13); // note 60, channel 1
    handler->initialise();

    for (int i = 0; i < 50; ++i)
        handler->handleIncomingMidiMessage(juce::MidiMessage::controllerEvent(1, 7, i));
    handler->handleIncomingMidiMessage(juce::MidiMessage::controllerEvent(1, 8, 5)); // its own place
    handler->handleIncomingMidiMessage(juce::MidiMessage::controllerEvent(1, 7, 127));
    handler->handleIncomingMidiMessage(juce::MidiMessage::programChange(1, 3));
    RecordingEventObserver observer;
    handler->addObs(&observer);
    handler->timerCallback();
    // One run of the controller with the last value; controller 8 and the program
    // change match nothing and reach the observer.
    EXPECT_EQ(grandMaster(), (std::vector<double>{255.0}));
    EXPECT_EQ(observer.seen, (std::vector<std::string>{"midi", "midi"}));

    grandMaster().clear();
    handler->handleIncomingMidiMessage(juce::MidiMessage::noteOn(1, 60, (juce::uint8)127));
    handler->handleIncomingMidiMessage(juce::MidiMessage::noteOff(1, 60));
    handler->timerCallback();
    EXPECT_EQ(grandMaster(), (std::vector<double>{255.0, 0.0}));
    handler->deleteObs(&observer);
}

TEST_F(EventHandlerTest, EveryMatchingMappingRunsAndAMatchedEventReachesNoObserver)
{
    map(triggerWingEvent, "8:1:1:0", 15);
    map(triggerWingEvent, "9:1:1:0", 16); // the wing type is not compared
    map(triggerWingEvent, "8:0:3", 18);
    handler->initialise();
    RecordingEventObserver learnDialog(true);
    handler->addObs(&learnDialog);

    WingEvent faderKey;
    faderKey.wingType = 8;
    faderKey.kind = 1;
    faderKey.keys.push_back({1, 0, true});
    handler->queueWingEvent(faderKey);
    handler->timerCallback();
    // Wing events carry 0: tap and resync need more than 0.5, so nothing moves,
    // but the event was matched and the learn dialog never saw it.
    EXPECT_EQ(targets.showControl.taps + targets.showControl.resyncs, 0);
    EXPECT_TRUE(learnDialog.seen.empty());

    WingEvent otherKey = faderKey;
    otherKey.keys[0].index = 1;
    handler->queueWingEvent(otherKey);
    handler->timerCallback();
    EXPECT_EQ(learnDialog.seen, (std::vector<std::string>{"wing"}));
    handler->deleteObs(&learnDialog);
}

TEST_F(EventHandlerTest, WaitingFaderLevelsMergeAndAWingFloodIsBounded)
{
    RecordingEventObserver observer;
    handler->addObs(&observer);
    auto fader = [](int index, int level)
    {
        WingEvent e;
        e.wingType = 8;
        e.kind = 2;
        e.sliders.push_back({1, index, (uint8_t)level});
        return e;
    };
    auto shown = [&]
    {
        std::vector<std::string> texts;
        for (const auto& e : observer.wings)
            texts.push_back(e.serialise().toStdString() +
                            (e.kind == 2 ? "=" + std::to_string(e.sliders[0].value) : std::string()));
        return texts;
    };
    for (int level = 0; level <= 200; ++level)
        handler->queueWingEvent(fader(0, level));
    handler->queueWingEvent(fader(1, 7));
    handler->queueWingEvent(fader(0, 201)); // merges past another fader's level
    WingEvent press;
    press.wingType = 8;
    press.kind = 3;
    press.flashes.push_back({1, 0, true});
    handler->queueWingEvent(press);
    handler->queueWingEvent(fader(0, 90)); // the flash's release keeps its place after the press
    handler->queueWingEvent(fader(0, 91));
    handler->timerCallback();
    EXPECT_EQ(shown(), (std::vector<std::string>{"8:2:1:0=201", "8:2:1:1=7", "8:3:1:0", "8:2:1:0=91"}));

    // Ten thousand key presses at once: a bounded share is dispatched, once, and a
    // keyboard key queued behind them still runs in the same dispatch.
    observer.wings.clear();
    observer.seen.clear();
    takePendingConsoleText();
    for (int i = 0; i < 10000; ++i)
    {
        WingEvent key;
        key.wingType = 9;
        key.kind = 1;
        key.keys.push_back({i % 99 + 1, i % 40, true});
        handler->queueWingEvent(key);
    }
    handler->queueKeyEvent(key('A'));
    handler->timerCallback();
    EXPECT_GE(observer.wings.size(), 40u);
    EXPECT_LE(observer.wings.size(), 1000u);
    EXPECT_EQ(observer.seen.back(), "key");
    EXPECT_EQ(takePendingConsoleText().trim(), "[Wing] Too many wing events at once: some were dropped.");
    const auto dispatched = observer.wings.size();
    handler->timerCallback();
    EXPECT_EQ(observer.wings.size(), dispatched) << "the dropped presses do not come later";
    handler->deleteObs(&observer);
}

// A flood lasts from the first dropped event until a second has passed without a
// drop: one console line per flood, however many dispatches it spans and however
// often the queue (bound 256) drains below its bound in between.
TEST_F(EventHandlerTest, AWingFloodIsReportedOncePerFlood)
{
    struct Burst
    {
        int atMs;  // when the events arrive
        int count; // wing key events arriving then, before the next dispatch
    };
    // A steady stream that overflows every other dispatch for 15 s, as a wing does
    // when the message thread is slower than the packets.
    std::vector<Burst> steady;
    for (int ms = 0; ms < 15000; ms += 10)
        steady.push_back({ms, ms % 20 == 0 ? 300 : 10});
    struct Case
    {
        const char* what;
        std::vector<Burst> bursts;
        int lines;
    };
    const Case cases[] = {
        {"never at the bound", {{0, 200}, {10, 255}, {20, 0}, {30, 100}}, 0},
        {"one flood over three dispatches", {{0, 1000}, {10, 1000}, {20, 1000}}, 1},
        {"a flood of a hundred dispatches",
         []
         {
             std::vector<Burst> b;
             for (int i = 0; i < 100; ++i)
                 b.push_back({i * 10, 400});
             return b;
         }(),
         1},
        {"a steady overflow, under the bound every other dispatch", steady, 1},
        {"drops parted by less than a quiet second", {{0, 1000}, {500, 10}, {990, 1000}}, 1},
        {"two floods parted by a quiet second", {{0, 1000}, {10, 1000}, {1010, 1000}}, 2},
        {"exactly at the bound between two floods", {{0, 1000}, {1500, 256}, {3000, 1000}}, 2},
        {"three floods", {{0, 300}, {1500, 300}, {3000, 300}}, 3},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        TalvoEventHandler fresh(targets, &engine);
        takePendingConsoleText();
        const auto start = std::chrono::steady_clock::now();
        int sent = 0;
        for (const auto& burst : c.bursts)
        {
            for (int i = 0; i < burst.count; ++i, ++sent)
            {
                WingEvent key;
                key.wingType = 9;
                key.kind = 1;
                key.keys.push_back({sent % 99 + 1, sent % 40, true});
                fresh.queueWingEventAt(key, start + std::chrono::milliseconds(burst.atMs));
            }
            fresh.timerCallback();
        }
        const auto lines = juce::StringArray::fromLines(takePendingConsoleText().trim());
        int floods = 0;
        for (const auto& line : lines)
            if (line.isNotEmpty())
            {
                EXPECT_EQ(line, "[Wing] Too many wing events at once: some were dropped.");
                ++floods;
            }
        EXPECT_EQ(floods, c.lines);
        EXPECT_FALSE(fresh.isTimerRunning()) << "polling goes on after the flood";
    }
}

TEST_F(EventHandlerTest, ObserversNewestFirstUntilOneConsumes)
{
    RecordingEventObserver older, newer(true);
    handler->addObs(&older);
    handler->addObs(&newer);
    TalvoEventKbd k = key('A');
    handler->updateObs(&k);
    EXPECT_EQ(newer.seen.size(), 1u);
    EXPECT_TRUE(older.seen.empty());

    // Removing itself inside handleEvent: the others still see the same event.
    newer.consumes = false;
    newer.onEvent = [&] { handler->deleteObs(&newer); };
    handler->updateObs(&k);
    EXPECT_EQ(older.seen.size(), 1u);
    handler->updateObs(&k);
    EXPECT_EQ(newer.seen.size(), 2u) << "removed from the next event on";
    EXPECT_EQ(older.seen.size(), 2u);

    RecordingEventObserver stranger;
    handler->deleteObs(&stranger); // never added: nothing changes
    handler->updateObs(&k);
    EXPECT_EQ(older.seen.size(), 3u);
    handler->deleteObs(&older);
}

TEST_F(EventHandlerTest, MappingsOfAClosedShowNoLongerApply)
{
    map(triggerKeyboard, "escape", 13);
    handler->initialise();
    handler->showClosed();
    RecordingEventObserver observer;
    handler->addObs(&observer);
    handler->queueKeyEvent(key(TalvoKeys::escapeKey));
    handler->timerCallback();
    EXPECT_TRUE(grandMaster().empty());
    EXPECT_EQ(observer.seen.size(), 1u);

    // A show without rows: every event goes to the observers.
    ASSERT_TRUE(db->execDML("DELETE FROM EventMappings;"));
    handler->initialise();
    EXPECT_TRUE(handler->getActionMap().empty());
    handler->deleteObs(&observer);
}

TEST_F(EventHandlerTest, RowsOfOtherSourcesAreSkippedAndRowsRunInSourceAndEventOrder)
{
    map(triggerKeyboard, "escape", 1, "B");
    map(triggerAudio, "escape", 13);
    map(triggerKeyboard, "escape", 1, "A"); // same event: both run, in row order
    handler->initialise();
    ASSERT_EQ(handler->getActionMap().size(), 2u);
    handler->queueKeyEvent(key(TalvoKeys::escapeKey));
    handler->timerCallback();
    EXPECT_EQ(targets.commandLine.typed, juce::StringArray({"B", "A"}));
    EXPECT_TRUE(grandMaster().empty());
}

TEST_F(EventHandlerTest, EngineLayersSignUpWhileTheHandlerIsInstalled)
{
    auto* previous = EventObserverRegistry::install(handler.get());
    RecordingEventObserver older;
    handler->addObs(&older);
    TalvoEventKbd space = key(TalvoKeys::spaceKey);
    {
        // A layer waiting for its cue's key trigger: being newer, it is asked first
        // and consumes the key.
        DmxEngineLayer layer(&engine);
        SnapshotCueTrigger trigger;
        trigger.source = triggerKeyboard;
        trigger.key = {TalvoKeys::spaceKey, 0, 0};
        SnapshotCue cue;
        cue.triggers.push_back(trigger);
        {
            const juce::ScopedLock sl(engineCritSect);
            layer.cuelist.cues = {cue, cue};
            layer.nextCue = 0;
            layer.cuelistState = cuelistWaitingForTrigger;
        }
        handler->updateObs(&space);
        EXPECT_TRUE(older.seen.empty());
        EXPECT_TRUE(layer.triggerReceived);
    }
    // Deleted, the layer signed off: the key reaches the older observer.
    handler->updateObs(&space);
    EXPECT_EQ(older.seen.size(), 1u);
    handler->deleteObs(&older);
    EventObserverRegistry::install(previous);
}

TEST_F(EventHandlerTest, TheTimerDispatchesOnTheMessageThread)
{
    handler->startTimer(10);
    RecordingEventObserver observer;
    handler->addObs(&observer);
    std::thread midiThread([this]
                           { handler->handleIncomingMidiMessage(juce::MidiMessage::noteOn(2, 10, 0.5f)); });
    midiThread.join();
    EXPECT_TRUE(pumpUntil([&] { return observer.seen.size() == 1; }));
    handler->deleteObs(&observer);
}

// The USB interfaces' input arrives through the engine's sink interface: a footswitch
// press joins the key queue, a MIDI message the MIDI queue.
TEST_F(EventHandlerTest, UsbInterfaceInputJoinsTheQueues)
{
    handler->showClosed();
    RecordingEventObserver observer;
    handler->addObs(&observer);
    UsbInputSink& sink = *handler;
    sink.usbMidiMessage(juce::MidiMessage::noteOn(1, 60, (juce::uint8)100));
    sink.usbKeyEvent(TalvoEventKbd(keyPressFromDescription("CTRL + F2"), true));
    const uint8_t partial[] = {0xF0, 0x01};
    sink.usbPartialSysex(partial, 2, 0.0);
    handler->timerCallback();
    EXPECT_EQ(observer.seen, (std::vector<std::string>{"key", "midi"}));
    handler->deleteObs(&observer);
}

// Nothing is polled while no input comes: the dispatch timer runs from the first
// event queued until the dispatch has taken the queues.
TEST_F(EventHandlerTest, TheDispatchTimerRunsOnlyWhileEventsWait)
{
    TalvoEventHandler fresh(targets, &engine);
    EXPECT_FALSE(fresh.isTimerRunning());
    fresh.queueKeyEvent(key('a'));
    EXPECT_TRUE(fresh.isTimerRunning());
    fresh.timerCallback();
    EXPECT_FALSE(fresh.isTimerRunning());
    fresh.handleIncomingMidiMessage(juce::MidiMessage::noteOn(1, 60, (juce::uint8)100));
    EXPECT_TRUE(fresh.isTimerRunning());
    fresh.timerCallback();
    EXPECT_FALSE(fresh.isTimerRunning());
}

// Events of the tick whose first event raises a box (a submaster action without a
// submaster number) wait for its answer, while the box's loop runs later ticks. What
// came again meanwhile has run: a level of the same fader or controller that waited
// would put an older value back (the fader at 200, the light back at 7), so it is
// dropped, also when the newer one still waits in the queue. Window actions that
// waited are refused as behind the dialog, with its line; a fader nobody moved
// meanwhile and keys run as they came.
TEST_F(EventHandlerTest, EventsHeldBehindABoxYieldToNewerOnesAndTheirWindowActionsAreRefused)
{
    map(triggerWingEvent, "7:1:0:9", 10, "x"); // raises "Remote Control error"
    map(triggerMidi, "176:7:0", 13);           // grand master
    map(triggerMidi, "144:61:127", 9);         // show control
    map(triggerKeyboard, "ctrl + T", 1, "7");  // types on the command line
    handler->initialise();
    RecordingEventObserver observer;
    handler->addObs(&observer);
    auto wing = [](int type, int kind, int index, int level = 0)
    {
        WingEvent e;
        e.wingType = type;
        e.kind = kind;
        if (kind == 1)
            e.keys.push_back({0, index, true});
        else
            e.sliders.push_back({1, index, (uint8_t)level});
        return e;
    };
    auto faders = [&]
    {
        std::vector<std::string> shown;
        for (const auto& e : observer.wings)
            if (e.kind == 2)
                shown.push_back(std::to_string(e.sliders[0].index) + "=" +
                                std::to_string(e.sliders[0].value));
        return shown;
    };

    // While the box stands: fader 0 moves to 200 and controller 7 to 127, dispatched by
    // a tick of the box's loop; fader 2's new level comes just before the answer.
    int boxes = 0;
    const PromptsAnsweredBy box(
        [&](const PromptRequest& request)
        {
            EXPECT_EQ(request.title, "Remote Control error");
            if (++boxes > 1)
                return 0;
            targets.dialogOpen = true;
            handler->queueWingEvent(wing(8, 2, 0, 200));
            handler->handleIncomingMidiMessage(juce::MidiMessage::controllerEvent(1, 7, 127));
            handler->timerCallback();
            handler->queueWingEvent(wing(8, 2, 2, 90));
            targets.dialogOpen = false;
            return 0;
        });

    handler->queueWingEvent(wing(7, 1, 9));
    handler->queueWingEvent(wing(8, 2, 0, 7));
    handler->queueWingEvent(wing(8, 2, 1, 50));
    handler->queueWingEvent(wing(8, 2, 2, 30));
    handler->queueKeyEvent(key('t', TalvoKeys::ctrlModifier));
    handler->queueKeyEvent(key('B'));
    handler->handleIncomingMidiMessage(juce::MidiMessage::controllerEvent(1, 7, 10));
    handler->handleIncomingMidiMessage(juce::MidiMessage::noteOn(1, 61, (juce::uint8)127));
    takePendingConsoleText();
    handler->timerCallback();
    handler->timerCallback(); // fader 2's newer level

    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(faders(), (std::vector<std::string>{"0=200", "1=50", "2=90"}));
    EXPECT_EQ(grandMaster(), (std::vector<double>{255.0}));
    EXPECT_EQ(engine.getGrandMaster(), 255);
    EXPECT_TRUE(targets.toggled.empty());
    EXPECT_TRUE(targets.commandLine.typed.isEmpty());
    EXPECT_EQ(std::count(observer.seen.begin(), observer.seen.end(), "key"), 1) << "B";
    const auto console = takePendingConsoleText();
    for (const char* action : {"action 1 ", "action 9 "})
        EXPECT_TRUE(console.contains(juce::String("[Remote control] Answer the open dialog first: ") +
                                     action + "was not carried out."))
            << action << console;

    // Answered, the box holds nothing: the same events in a tick of their own run.
    handler->queueKeyEvent(key('t', TalvoKeys::ctrlModifier));
    handler->handleIncomingMidiMessage(juce::MidiMessage::controllerEvent(1, 7, 0));
    handler->handleIncomingMidiMessage(juce::MidiMessage::noteOn(1, 61, (juce::uint8)127));
    handler->timerCallback();
    EXPECT_EQ(targets.commandLine.typed, juce::StringArray({"7"}));
    EXPECT_EQ(targets.toggled, (std::vector<int>{9}));
    EXPECT_EQ(engine.getGrandMaster(), 0);
    handler->deleteObs(&observer);
}
