#include "base/KeyPressText.h"
#include "base/TermMsg.h"
#include "engine/DmxEngineLayer.h"
#include "engine/EngineLocks.h"
#include "remote/RemoteTestSupport.h"
#include "remote/TalvoEventHandler.h"
#include "support/ScriptedPrompts.h"

#include <gtest/gtest.h>

#include <utility>

class RemoteActionsTest : public ::testing::Test
{
protected:
    void SetUp() override { handler.stopTimer(); }

    void run(int action, const juce::String& param, float value)
    {
        RemoteActions(handler, targets, &engine).executeAction(action, param, value);
    }

    std::vector<int> overrides(std::initializer_list<unsigned> channels)
    {
        std::vector<int> v;
        for (const unsigned c : channels)
            v.push_back(engine.getOverrideValue(c - 1));
        return v;
    }

    DmxEngine engine;
    FakeTargets targets;
    TalvoEventHandler handler{targets, &engine};
    ScriptedPrompts prompts;
};

TEST_F(RemoteActionsTest, MasterFadersScaleTheEventValue)
{
    struct Case
    {
        int action;
        float value;
        double grandMaster, speed; // -1: not set
    };
    const Case cases[] = {
        {13, 1.0f, 255.0, -1},               // MIDI controller at 127, or a key
        {13, 0.0f, 0.0, -1},                 // controller at 0
        {14, 1.0f, -1, 40000.0},             // key
        {14, 0.0f, -1, 1000.0},              // wing: the fader raises it to its minimum
        {17, 0.0f, -1, 5000.0},              // 60 beats per minute
        {17, 1.0f, -1, 187.0 * 10000 / 120}, // 187 beats per minute
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "action " << c.action << " value " << c.value);
        auto& sc = targets.showControl;
        sc.grandMasterFader.clear();
        sc.speedFader.clear();
        run(c.action, {}, c.value);
        if (c.grandMaster >= 0)
            EXPECT_EQ(sc.grandMasterFader, (std::vector<double>{c.grandMaster}));
        if (c.speed >= 0)
        {
            ASSERT_EQ(sc.speedFader.size(), 1u);
            EXPECT_NEAR(sc.speedFader[0], c.speed, 0.01);
        }
    }
}

TEST_F(RemoteActionsTest, ButtonsNeedMoreThanHalfAndNothingRunsWithTheWindowClosed)
{
    auto& sc = targets.showControl;
    for (const int action : {15, 16, 18})
    {
        run(action, {}, 0.5f);
        run(action, {}, 0.6f);
    }
    EXPECT_EQ(sc.taps, 1);
    EXPECT_EQ(sc.resyncs, 1);
    EXPECT_EQ(sc.resets, 1);

    targets.showControlOpen = false;
    for (int action = 13; action <= 18; ++action)
        run(action, "0", 1.0f);
    for (const int action : {0, 21, -1, 1000})
        run(action, "1", 1.0f);
    EXPECT_TRUE(sc.grandMasterFader.empty());
    EXPECT_TRUE(sc.speedFader.empty());
    EXPECT_EQ(sc.taps + sc.resyncs + sc.resets, 3);
    EXPECT_TRUE(targets.toggled.empty());
}

TEST_F(RemoteActionsTest, WindowsAndTheCommandLine)
{
    for (int action = 3; action <= 9; ++action)
        run(action, {}, 1.0f);
    EXPECT_EQ(targets.toggled, (std::vector<int>{3, 4, 5, 6, 7, 8, 9}));

    run(1, "GROUP ", 1.0f);
    run(2, {}, 1.0f);
    EXPECT_EQ(targets.commandLine.typed, juce::StringArray({"GROUP "}));
    EXPECT_EQ(targets.commandLine.focusGrabs, 1);

    // The special texts become keys dispatched with the next tick.
    struct KeyObserver : TalvoEventObserver
    {
        std::vector<int32_t> codes;
        bool handleEvent(TalvoEvent* e) override
        {
            if (auto* k = dynamic_cast<TalvoEventKbd*>(e))
                codes.push_back(k->pressed ? k->key.keyCode : -1);
            return true;
        }
    } keys;
    handler.addObs(&keys);
    for (const char* text : {"<ENTER>", "<BS>", "<UP>", "<DOWN>", "<LEFT>", "<RIGHT>"})
        run(1, text, 1.0f);
    run(1, "<enter>", 1.0f); // compared exactly: typed as text
    handler.timerCallback();
    EXPECT_EQ(keys.codes,
              (std::vector<int32_t>{TalvoKeys::returnKey, TalvoKeys::backspaceKey, TalvoKeys::upKey,
                                    TalvoKeys::downKey, TalvoKeys::leftKey, TalvoKeys::rightKey}));
    EXPECT_EQ(targets.commandLine.typed, juce::StringArray({"GROUP ", "<enter>"}));
    handler.deleteObs(&keys);

    targets.commandLineBuilt = false;
    run(1, "<ENTER>", 1.0f);
    handler.timerCallback();
    EXPECT_EQ(keys.codes.size(), 6u);
}

TEST_F(RemoteActionsTest, SubmasterRunPauseAndSteps)
{
    DmxEngineLayer layer(&engine);
    SnapshotCue cue;
    layer.loadCuelist(SnapshotCuelist{"list", {cue, cue, cue}});
    targets.showControl.faderLayers[5] = &layer;
    auto state = [&]
    {
        const juce::ScopedLock sl(engineCritSect);
        return layer.cuelistState;
    };

    run(10, "5", 0.0f);
    EXPECT_EQ(state(), cuelistRunning);
    run(10, "5", 0.0f);
    EXPECT_EQ(state(), cuelistPaused);
    run(10, "5", 0.0f);
    EXPECT_EQ(state(), cuelistRunning);

    run(11, "5", 0.0f); // play-immediately off: pauses at the next cue
    EXPECT_EQ(state(), cuelistPaused);
    EXPECT_EQ(layer.nextCue, 1);
    run(12, "5", 0.0f);
    EXPECT_EQ(layer.nextCue, 0);

    // Faders without a layer, and beyond the last fader, do nothing.
    run(10, "4", 0.0f);
    run(10, "8", 0.0f);
    run(10, "99999999999", 0.0f);
    EXPECT_EQ(state(), cuelistPaused);
    EXPECT_EQ(prompts.count(), 0u);
}

// A fader's cuelist waiting with no trigger to come for its next cue (an edit took the
// key away) waits for Go: run or pause (10) and next cue (11) move it on as Go does.
TEST_F(RemoteActionsTest, ASubmasterWaitingForGoMovesOnWithRunAndNext)
{
    for (const int action : {10, 11})
    {
        SCOPED_TRACE(action);
        DmxEngineLayer layer(&engine);
        SnapshotCue a, b;
        a.id = 1;
        b.id = 2;
        a.timings[0] = b.timings[0] = {0, 0, 500, 0, 1};
        SnapshotCueTrigger key;
        key.source = 1;
        key.key = {'A', 0, 0};
        b.triggers = {key};
        layer.loadCuelist(SnapshotCuelist{"list", {a, b}});
        layer.inactive = false; // a fader's layer while it is up
        targets.showControl.faderLayers[5] = &layer;
        targets.showControl.playImmediately = true;
        layer.startCuelist();
        auto state = [&]
        {
            const juce::ScopedLock sl(engineCritSect);
            return layer.cuelistState;
        };
        for (int i = 0; i < 100 && state() != cuelistWaitingForTrigger; ++i)
            layer.tick(false);
        ASSERT_EQ(state(), cuelistWaitingForTrigger);
        b.triggers.clear();
        layer.updateCuelist(SnapshotCuelist{"list", {a, b}});
        {
            const juce::ScopedLock sl(engineCritSect);
            ASSERT_TRUE(layer.waitsForGo());
        }

        run(action, "5", 0.0f);
        layer.tick(false);
        layer.tick(false);
        const juce::ScopedLock sl(engineCritSect);
        EXPECT_EQ(layer.cuelistState, cuelistRunning);
        EXPECT_EQ(layer.currentCue, 1) << "the second cue plays";
        targets.showControl.faderLayers.clear();
    }
}

TEST_F(RemoteActionsTest, ASubmasterParameterThatIsNoNumberShowsTheErrorBox)
{
    for (const char* param : {"", "-1", "5 ", " 5", "a"})
    {
        SCOPED_TRACE(param);
        prompts.clear();
        run(10, param, 1.0f);
        const auto boxes = prompts.requests();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, "Remote Control error");
        EXPECT_TRUE(boxes[0].text.startsWith("Action parameter must contain a submaster number."));
    }
    targets.showControlOpen = false;
    prompts.clear();
    run(11, "x", 1.0f);
    EXPECT_EQ(prompts.count(), 0u) << "no window, no box";
}

TEST_F(RemoteActionsTest, DirectControlTakesAndReleasesChannelLists)
{
    struct Case
    {
        const char* take;
        float value;
        const char* release;
        std::vector<int> expected; // channels 1, 2, 3, 5, 7, 9, 4096
    };
    const Case cases[] = {
        {"1,2,3", 1.0f, "", {255, 255, 255, -1, -1, -1, -1}},
        {"0,5", 1.0f, "", {-1, -1, -1, 255, -1, -1, -1}},       // 0 is skipped
        {"5000,7", 1.0f, "", {-1, -1, -1, -1, 255, -1, -1}},    // beyond 4096 skipped
        {" 1 ,4096", 0.5f, "", {127, -1, -1, -1, -1, -1, 127}}, // leading spaces, 127.5 cut
        {"1,a", 1.0f, "", {-1, -1, -1, -1, -1, -1, -1}},        // another character: nothing
        {"1;2", 1.0f, "", {-1, -1, -1, -1, -1, -1, -1}},
        {"7,9", 1.0f, "7,0,9", {-1, -1, -1, -1, -1, -1, -1}},    // frees 7, then all
        {"7,9", 1.0f, "5000,7", {-1, -1, -1, -1, 255, 255, -1}}, // ends the list at once
        {"5,6,7", 1.0f, "5,,6", {-1, -1, -1, -1, -1, -1, -1}},   // the empty piece is 0
        {"7,9", 1.0f, "9,x", {-1, -1, -1, -1, 255, 255, -1}},    // ignored
        {"3,9", 1.0f, "9 ,x", {-1, -1, 255, -1, -1, 255, -1}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.take << " / " << c.release);
        engine.clearOverrides();
        run(19, c.take, c.value);
        if (juce::String(c.release).isNotEmpty())
            run(20, c.release, 0.0f);
        EXPECT_EQ(overrides({1, 2, 3, 5, 7, 9, 4096}), c.expected);
    }
}

// While a dialog is open, or a field is typed into, an action that would open, close or
// bring forward a window, type on the command line or ask, is refused with a console
// line that says why; levels, Go, speed and direct control go on.
TEST_F(RemoteActionsTest, BehindAnOpenDialogOnlyTheLightActionsRun)
{
    DmxEngineLayer layer(&engine);
    SnapshotCue cue;
    targets.showControl.faderLayers[0] = &layer;
    struct KeyCounter : TalvoEventObserver
    {
        int keys = 0;
        bool handleEvent(TalvoEvent* e) override
        {
            keys += dynamic_cast<TalvoEventKbd*>(e) != nullptr ? 1 : 0;
            return true;
        }
    } queuedKeys;
    handler.addObs(&queuedKeys);
    // Everything an action leaves behind, in one text.
    auto footprint = [&]
    {
        handler.timerCallback(); // keys queued for the command line
        const auto& sc = targets.showControl;
        int overridden = 0;
        for (unsigned c = 0; c < 8; ++c)
            overridden += engine.getOverrideValue(c) >= 0 ? 1 : 0;
        CuelistState state;
        {
            const juce::ScopedLock sl(engineCritSect);
            state = layer.cuelistState;
        }
        return juce::String(targets.commandLine.typed.size()) + "/" + juce::String(queuedKeys.keys) + "/" +
               juce::String(targets.commandLine.focusGrabs) + "/" +
               juce::String((int)targets.toggled.size()) + "/" +
               juce::String((int)sc.grandMasterFader.size()) + "/" + juce::String((int)sc.speedFader.size()) +
               "/" + juce::String(sc.taps + sc.resyncs + sc.resets) + "/" + juce::String((int)state) + "/" +
               juce::String(layer.nextCue) + "/" + juce::String(overridden) + "/" +
               juce::String((int)prompts.count());
    };

    struct Case
    {
        int action;
        const char* param;
        float value;
        bool runs;
    };
    const Case cases[] = {
        {1, "1", 1.0f, false}, {1, "<ENTER>", 1.0f, false}, {2, "", 1.0f, false},  {3, "", 1.0f, false},
        {4, "", 1.0f, false},  {5, "", 1.0f, false},        {6, "", 1.0f, false},  {7, "", 1.0f, false},
        {8, "", 1.0f, false},  {9, "", 1.0f, false},        {10, "0", 1.0f, true}, {11, "0", 1.0f, true},
        {12, "0", 1.0f, true}, {10, "x", 1.0f, false}, // the error box would ask
        {13, "", 0.5f, true},  {14, "", 0.5f, true},        {15, "", 1.0f, true},  {16, "", 1.0f, true},
        {17, "", 0.5f, true},  {18, "", 1.0f, true},        {19, "1", 1.0f, true}, {20, "0", 1.0f, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "action " << c.action << " " << c.param);
        for (const auto& [dialogOpen, fieldTyped] :
             {std::pair{true, false}, {false, true}, {true, true}, {false, false}})
        {
            targets.dialogOpen = dialogOpen;
            targets.fieldTyped = fieldTyped;
            // Paused on the middle cue: run, next and previous each move it.
            layer.loadCuelist(SnapshotCuelist{"list", {cue, cue, cue}});
            layer.gotoNextCue(false);
            engine.clearOverrides();
            engine.setOverrideValue(7, 10); // for the release to release
            takePendingConsoleText();
            const auto before = footprint();
            run(c.action, c.param, c.value);
            const bool ran = footprint() != before;
            const auto console = takePendingConsoleText();
            // With no dialog and no field every action runs; behind either only the light
            // ones do, and the line names the dialog when there is one.
            const bool held = dialogOpen || fieldTyped;
            EXPECT_EQ(ran, !held || c.runs) << dialogOpen << fieldTyped;
            EXPECT_EQ(
                console.contains("Answer the open dialog first: action " + juce::String(c.action) + " "),
                dialogOpen && !c.runs)
                << console;
            EXPECT_EQ(console.contains("A field is being typed into: action " + juce::String(c.action) + " "),
                      !dialogOpen && fieldTyped && !c.runs)
                << console;
        }
    }
    targets.dialogOpen = targets.fieldTyped = false;
    handler.deleteObs(&queuedKeys);
}

// A sender that repeats a refused action a thousand times a second gets one line for
// it, not a thousand; another action's refusal has its own line, and once the dialog
// is gone the next refusal is news again.
TEST_F(RemoteActionsTest, RefusalsBehindADialogSayOneLinePerFlood)
{
    RemoteActions actions(handler, targets, &engine);
    const auto refusalsLogged = [](const juce::String& console, int action)
    {
        const auto refusal = "[Remote control] Answer the open dialog first: action " + juce::String(action) +
                             " was not carried out.";
        int n = 0;
        for (const auto& line : juce::StringArray::fromLines(console))
            n += line == refusal ? 1 : 0;
        return n;
    };
    targets.dialogOpen = true;
    takePendingConsoleText();
    for (int i = 0; i < 1000; ++i)
        actions.executeAction(3, "", 1.0f);
    actions.executeAction(4, "", 1.0f);
    actions.executeAction(13, "", 0.5f); // a light action runs and ends no flood
    for (int i = 0; i < 1000; ++i)
        actions.executeAction(3, "", 1.0f);
    auto console = takePendingConsoleText();
    EXPECT_EQ(refusalsLogged(console, 3), 1) << console;
    EXPECT_EQ(refusalsLogged(console, 4), 1) << console;
    EXPECT_TRUE(targets.toggled.empty());

    targets.dialogOpen = false;
    actions.executeAction(13, "", 0.5f);
    targets.dialogOpen = true;
    actions.executeAction(3, "", 1.0f);
    console = takePendingConsoleText();
    EXPECT_EQ(refusalsLogged(console, 3), 1) << console;
}
