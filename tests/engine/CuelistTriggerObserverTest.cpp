/*
 * Steps short cuelists frame by frame to check when a layer stops for a cue's trigger, which
 * events release it, and how its state changes reach observers. The trigger tests play
 * triggeredCuelist() or a variant of it on a Stage, feed events through handleEvent() where one is
 * needed, and read the outcome from the layer and from the posts its recorder collected. The
 * observer tests add, remove and destroy observers and layers in different orders, to pin down
 * that either side may go first.
 */
#include "PlaybackTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace playback;

// A cuelist waiting for a cue's trigger, and the observers a layer posts its
// playback state to. Frame times as in CuelistPlaybackTest: a frame is 41666 us.

// Cue 1 waits for a trigger: cue 0 lasts 2000 ms, so frame 49 is the last before
// cue 1 (countdown 32 us).
namespace
{
SnapshotCuelist triggeredCuelist()
{
    SnapshotCue cue0 = makeCue({{dimmerCh, 200}, {colourCh, 200}}, 2000, 0, 1000);
    // Colour has its own timing: it is fully up after 1000 ms and then fades out over 2000 ms,
    // while the dimmer is still fading in. When the wait begins, one fade in each direction is
    // therefore under way.
    cue0.timings[colourCat] = {colourCat, 1000, 0, 2000, 1};
    SnapshotCue cue1 = makeCue({{goboCh, 255}}, 1000, 2000, 1000);

    SnapshotCueTrigger key;
    key.source = 1;
    key.key = {'A', 0, 0};
    SnapshotCueTrigger note;
    note.source = 2;
    note.midi = MyMidiMessage(juce::MidiMessage::noteOn(1, 60, (juce::uint8)100));
    SnapshotCueTrigger wing;
    wing.source = 6;
    wing.wing = std::make_shared<TalvoEventWing>(juce::String("8:1:1:3"));
    // The three are alternatives: one matching event is enough to start the cue.
    cue1.triggers = {key, note, wing};
    return makeCuelist({cue0, cue1});
}
} // namespace

TEST(PlaybackTriggers, WaitFreezesTheCueButNotFadeOutsUnderWay)
{
    Stage s;
    s.play(triggeredCuelist());
    s.frames(48);
    EXPECT_EQ(s.layer.cuelistState, cuelistRunning);
    // Cleared so that the comparison below sees only what frame 49 posts.
    s.recorder.posts.clear();
    s.frames(1);
    EXPECT_EQ(s.layer.cuelistState, cuelistWaitingForTrigger);
    // Frame 1 runs at time 0, so frame 49 runs at 48 * 41666 = 1999968 us, which is posted in
    // whole milliseconds as 1999.
    EXPECT_EQ(s.recorder.posts, (std::vector<Post>{{cuelistWaitingForTrigger, 0, 1999}}));

    // Ten more frames take the fade-out to 1999968 + 416660 = 2416628 us while cuelistTime stands
    // still. Levels are scaled by 256, so the 51174 and 14951 worked out below are output as 199
    // and 58.
    s.frames(10);
    EXPECT_EQ(s.layer.cuelistState, cuelistWaitingForTrigger);
    EXPECT_EQ(s.layer.cuelistTime, 48 * frameUs);
    EXPECT_EQ(s.layer.currentCue, 0);
    // Dimmer, 1999 ms into its 2000 ms fade-in, waits: 51200 * 1999 / 2000 = 51174.
    EXPECT_EQ(s.out(dimmerCh), 199);
    // Colour was 999 ms into its 2000 ms fade-out and runs on; at 2416 ms:
    // 51200 - 51200 * 1416 / 2000 = 14951.
    EXPECT_EQ(s.out(colourCh), 58);
}

TEST(PlaybackTriggers, OnlyTheAwaitedTriggerStartsTheNextCue)
{
    using juce::MidiMessage;
    struct Case
    {
        const char* what;
        std::function<std::unique_ptr<TalvoEvent>()> event;
        bool consumed;
    };
    const auto key = [](int code, int modifiers, int text, bool pressed) {
        return std::make_unique<TalvoEventKbd>(TalvoKeyPress{code, modifiers, text}, pressed);
    };
    const auto midi = [](const MidiMessage& m) { return std::make_unique<TalvoEventMidi>(m); };
    const auto wing = [](const char* text) { return std::make_unique<TalvoEventWing>(juce::String(text)); };
    // Matching is looser than equality: a lower-case key and a note-off both count, and the wing
    // text may differ in its first part, so 9:1:1:3 answers 8:1:1:3. A key must be going down with
    // the same modifiers, and a note must have the same channel and number.
    const Case cases[] = {
        {"the key going down", [&] { return key('A', 0, 0, true); }, true},
        {"the key in lower case", [&] { return key('a', 0, 'a', true); }, true},
        {"the key coming up", [&] { return key('A', 0, 0, false); }, false},
        {"the key with a modifier", [&] { return key('A', 1, 0, true); }, false},
        {"another key", [&] { return key('B', 0, 0, true); }, false},
        {"the note's note-off", [&] { return midi(MidiMessage::noteOff(1, 60)); }, true},
        {"another note", [&] { return midi(MidiMessage::noteOn(1, 61, (juce::uint8)100)); }, false},
        {"the note on another channel", [&] { return midi(MidiMessage::noteOn(2, 60, (juce::uint8)100)); },
         false},
        {"the wing key on another wing type", [&] { return wing("9:1:1:3"); }, true},
        {"another wing key", [&] { return wing("8:1:1:4"); }, false},
        {"no event", [] { return std::unique_ptr<TalvoEvent>(); }, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Stage s;
        s.play(triggeredCuelist());
        s.frames(49);
        ASSERT_EQ(s.layer.cuelistState, cuelistWaitingForTrigger);

        const auto event = c.event();
        // handleEvent() returns true when it passes the event on and false when it uses it up,
        // hence the negation. A null event is passed on too.
        EXPECT_EQ(s.layer.handleEvent(event.get()), !c.consumed);
        if (!c.consumed)
        {
            s.frames(5);
            EXPECT_EQ(s.layer.cuelistState, cuelistWaitingForTrigger);
            EXPECT_EQ(s.layer.currentCue, 0);
            continue;
        }
        EXPECT_EQ(s.layer.cuelistState, cuelistRunning);
        // The release is posted at once, before another frame runs, and still carries the frozen
        // time.
        EXPECT_EQ(s.recorder.posts.back(), (Post{cuelistRunning, 0, 1999}));
        // The wait kept the 32 us countdown, so one frame uses it up and the next one changes the
        // cue: cue 1 arrives on frame 51.
        s.frames(1); // the countdown runs out
        EXPECT_EQ(s.layer.currentCue, 0);
        s.frames(1); // and the cue loads without waiting again
        EXPECT_EQ(s.layer.currentCue, 1);
        EXPECT_EQ(s.recorder.count(cuelistWaitingForTrigger), 1);
    }
}

TEST(PlaybackTriggers, EventOutsideTheWaitIsPassedOn)
{
    Stage s;
    s.play(triggeredCuelist());
    s.frames(10);
    TalvoEventKbd press({'A', 0, 0}, true);
    EXPECT_TRUE(s.layer.handleEvent(&press));
    // 10 + 39 = 49 frames, exactly where the wait begins.
    s.frames(39);
    EXPECT_EQ(s.layer.cuelistState, cuelistWaitingForTrigger); // the early press did not count
}

TEST(PlaybackTriggers, RenderingNeverWaitsForATrigger)
{
    Stage s;
    s.e.engine.setRenderMode(true);
    s.play(triggeredCuelist());
    // With no stop at frame 49, cue 1 loads on frame 50, one frame sooner than after a trigger.
    s.frames(50);
    EXPECT_EQ(s.layer.currentCue, 1);
    EXPECT_EQ(s.recorder.count(cuelistWaitingForTrigger), 0);
}

TEST(PlaybackTriggers, ZeroLengthCueRunsStraightIntoATriggeredCue)
{
    Stage s;
    SnapshotCuelist list = triggeredCuelist();
    // Cue 0 now has no length, so the second frame is already in cue 1 although no trigger came.
    list.cues[0] = makeCue({{dimmerCh, 200}}, 0, 0, 0);
    s.play(list);
    s.frames(2);
    EXPECT_EQ(s.layer.currentCue, 1);
    EXPECT_EQ(s.recorder.count(cuelistWaitingForTrigger), 0);
}

// Observers.

namespace
{
// Writes its calls and its destruction into a log shared by the test.
struct LoggingObserver : EngineObserver
{
    // The log is held by reference and the destructor writes to it as well, so it must be declared
    // before the observers that use it.
    LoggingObserver(std::vector<std::string>& l, std::string n) : log(l), name(std::move(n)) {}
    ~LoggingObserver() override { log.push_back("~" + name); }
    void engineChanged(EngineObservable*, CuelistState, CuelistReason, unsigned int) override
    {
        // Logged before onCall runs, so the name stands ahead of anything the callback causes, as
        // in A, ~B.
        log.push_back(name);
        if (onCall)
            onCall();
    }
    std::vector<std::string>& log;
    std::string name;
    std::function<void()> onCall;
};
} // namespace

TEST(PlaybackObservers, ObserverRemovesItselfInsideItsCallback)
{
    Stage s;
    std::vector<std::string> log;
    LoggingObserver leaver(log, "leaver");
    LoggingObserver after(log, "after");
    // The removal happens while the layer is still posting: "after" must get that same post, and
    // "leaver" drops out from the next one on.
    leaver.onCall = [&] { s.layer.removeEngineObs(&leaver); };
    s.layer.addEngineObs(&leaver);
    s.layer.addEngineObs(&after);

    s.layer.pauseCuelist();
    s.layer.pauseCuelist();
    EXPECT_EQ(log, (std::vector<std::string>{"leaver", "after", "after"}));

    s.layer.removeEngineObs(&after);
    s.layer.pauseCuelist();
    EXPECT_EQ(log.size(), 3u);
    // Pausing an already paused layer posts again, so three calls give three posts.
    EXPECT_EQ(s.recorder.count(cuelistPaused), 3);
}

TEST(PlaybackObservers, DestroyedObserverIsNeverCalled)
{
    std::vector<std::string> log;
    {
        SCOPED_TRACE("deleted by another observer during a post");
        Stage s;
        LoggingObserver first(log, "A");
        auto second = std::make_unique<LoggingObserver>(log, "B");
        // B is next in line when A deletes it, so the post under way has to skip it. On the second
        // post the pointer is already empty and the reset does nothing.
        first.onCall = [&] { second.reset(); };
        s.layer.addEngineObs(&first);
        s.layer.addEngineObs(second.get());
        s.layer.pauseCuelist();
        s.layer.pauseCuelist();
        EXPECT_EQ(log, (std::vector<std::string>{"A", "~B", "A"}));
    }
    // A's destructor wrote ~A as the block above ended, after its check.
    log.clear();
    {
        SCOPED_TRACE("destroyed without removing itself");
        Stage s;
        auto gone = std::make_unique<LoggingObserver>(log, "C");
        s.layer.addEngineObs(gone.get());
        s.layer.addEngineObs(gone.get()); // twice: both registrations go
        // Without a removeEngineObs() call, destruction alone has to end the registrations, or the
        // pause would reach a dead object.
        gone.reset();
        s.layer.pauseCuelist();
        EXPECT_EQ(log, std::vector<std::string>{"~C"});
    }
}

TEST(PlaybackObservers, LayerGoingFirstPostsDestroyedWithTimeZero)
{
    ReadyEngine e;
    Recorder r; // watches two layers; both go before it does
    auto a = std::make_unique<DmxEngineLayer>(&e.engine);
    auto b = std::make_unique<DmxEngineLayer>(&e.engine);
    a->addEngineObs(&r);
    b->addEngineObs(&r);
    // This would be posted as 5000 ms; the destroyed post must report 0 instead.
    a->cuelistTime = 5000000;
    a.reset();
    EXPECT_EQ(r.posts, (std::vector<Post>{{cuelistLayerDestroyed, 0, 0}}));
    // Losing the first layer must leave the recorder's registration with the second one working.
    b->pauseCuelist();
    b.reset();
    EXPECT_EQ(r.states(), (std::vector<int>{cuelistLayerDestroyed, cuelistPaused, cuelistLayerDestroyed}));
}

TEST(PlaybackObservers, CallbacksRunWithTheEngineLockHeld)
{
    struct LockProbe : EngineObserver
    {
        void engineChanged(EngineObservable*, CuelistState, CuelistReason, unsigned int) override
        {
            bool taken = false;
            std::thread other(
                [&]
                {
                    // A juce::CriticalSection can be re-entered by the thread that holds it, so
                    // only another thread can tell whether it is taken. tryEnter() returns at
                    // once, where a blocking enter() would deadlock against the join() below.
                    taken = engineCritSect.tryEnter();
                    if (taken)
                        engineCritSect.exit();
                });
            other.join();
            heldElsewhere.push_back(!taken);
        }
        std::vector<bool> heldElsewhere;
    };
    Stage s;
    LockProbe probe;
    s.layer.addEngineObs(&probe);
    // Loading adds no entry to the probe; the three expected ones come from the start and the
    // first frame.
    s.layer.loadCuelist(makeCuelist({makeCue({{dimmerCh, 1}}, 0, 100, 0)}));
    s.layer.startCuelist(); // from this thread: 1
    s.frames(1);            // from the frame step: 8 and 1
    EXPECT_EQ(probe.heldElsewhere, (std::vector<bool>{true, true, true}));
}
