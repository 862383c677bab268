#include "cuelists/CuelistWindow.h"

#include "cuelists/CueTableColumns.h"
#include "cuelists/CuelistEditorLinks.h"
#include "cuelists/CuelistTestSupport.h"
#include "cuelists/SavedCuelistListener.h"
#include "database/ShowControlModel.h"
#include "database/ThingModel.h"
#include "engine/EngineTestSupport.h"
#include "showcontrol/ShowControlTestSupport.h"
#include "support/MouseEvents.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
struct NoLinks : CuelistEditorLinks
{
    void openLook(int) override {}
    void selectLookInLibrary(int) override {}
    std::optional<std::vector<int>> selectedLibraryItems() override { return library; }
    std::optional<std::vector<int>> library; // what the library has selected, when open
};

// What the rig shows on the wire: the cuelist editor on a saved cuelist, its layer on
// an engine whose thread sends every frame as Art-Net to a listener on 127.0.0.1.
// The engine's clock lets one frame through at a time.
//
// Rig: a dimmer on channel 0 (device 1), an RGB par on 1..3 (device 2: blue on 3) and a
// wash on 10.. (device 3: pan 10, tilt 11, dimmer 14; pan and tilt default 128).
// "Act 1": cue 1 sets dimmers 191, blue 128, pan 25, tilt 60 (1 s in, 3.3 s hold,
// 2 s out); cue 2 keeps the dimmers at 191 and sets blue 0, pan 200, tilt 200 (2 s in,
// 10 s hold).
class CuelistEditorOutputTest : public CuelistShowTest
{
protected:
    enum Channel
    {
        dimmer = 0,
        blue = 3,
        pan = 10,
        tilt = 11,
        washDimmer = 14
    };
    using Frame = std::map<int, int>; // channel -> value

    void SetUp() override
    {
        CuelistShowTest::SetUp();
        patch(rgb3, 0, 1, 2);
        patch(cmyWash, 0, 10, 3);
        patched();

        stored = cuelist({{{191, 128, 25, 60}, 1.0f, 3.3f, 2.0f}, {{191, 0, 200, 200}, 2.0f, 10.0f, 0.0f}});

        ASSERT_TRUE(listener.isBound());
        wire.setChannelTables(FixtureProxyFactory::getInstance()->computeTables());
        wire.setFixturesReady(true);
        wire.openOutputs({"1|ARTNET|1|" + juce::String(listener.port()) + "|127.0.0.1|0|0"}, {});
        wire.startThread();
        ASSERT_FALSE(listener.receive().empty()); // the first frame leaves at once

        window = std::make_unique<CuelistWindow>(stored.id, &wire, &links);
        prompts.clear();
    }
    void TearDown() override
    {
        window.reset();
        wire.stopThread(5000);
        CuelistShowTest::TearDown();
    }

    struct Look
    {
        int dimmer, blue, pan, tilt;
    };
    struct Cue
    {
        Look look;
        float in, hold, out;
    };
    CuelistModel cuelist(const std::vector<Cue>& cues, const juce::String& name = "Act 1")
    {
        CuelistModel c;
        EXPECT_TRUE(c.createCuelist(name, "", -1));
        for (const auto& spec : cues)
        {
            LookModel l = look();
            values(l, group({1}), {{0, spec.look.dimmer}});
            values(l, group({2}), {{2, spec.look.blue}});
            values(l, group({3}), {{0, spec.look.pan}, {1, spec.look.tilt}, {4, spec.look.dimmer}});
            CueModel cue;
            EXPECT_TRUE(cue.createCue(c.id, l.id));
            EXPECT_TRUE(c.moveCue(cue.id, 9999999));
            cue.setFloatField("FadeInTime", spec.in);
            cue.setFloatField("HoldTime", spec.hold);
            cue.setFloatField("FadeOutTime", spec.out);
        }
        return c;
    }

    // Lets the engine compute and send one more frame and reads it off the wire.
    Frame nextFrame()
    {
        clock->allow(1);
        const auto packet = listener.receive();
        Frame f;
        if (packet.size() != 530)
        {
            ADD_FAILURE() << "no Art-Net packet";
            return f;
        }
        for (int ch : {dimmer, blue, pan, tilt, washDimmer})
            f[ch] = packet[(size_t)(18 + ch)];
        return f;
    }

    template <typename F> bool pumpUntil(F&& condition)
    {
        for (int i = 0; i < 2000 && !condition(); ++i)
            pumpMessages(5);
        return condition();
    }

    CuelistComponent& table() { return window->getTable(); }

    LoopbackListener listener;
    std::shared_ptr<SteppedClock> clock = std::make_shared<SteppedClock>();
    DmxEngine wire{clock};
    NoLinks links;
    CuelistModel stored;
    std::unique_ptr<CuelistWindow> window;
};

// A channel fading from `from` to `to` stays between the two and never turns back.
void expectFadeStep(const char* what, int frame, int previous, int now, int from, int to)
{
    EXPECT_GE(now, std::min(from, to)) << what << " at frame " << frame;
    EXPECT_LE(now, std::max(from, to)) << what << " at frame " << frame;
    EXPECT_TRUE(to >= from ? now >= previous : now <= previous) << what << " turned back at frame " << frame;
}
} // namespace

// As a new user tried it: cue 1's hold edited to 4.5 s, "save" answered "Yes", "go".
// The wire then carries each cue's own values: cue 1 never overshoots them and holds
// them exactly; cue 2 starts its cross-fade 5.5 s after "go", the dimmers at 191 in
// both cues hold 191 through it, and cue 2 arrives exactly after its 2 s.
TEST_F(CuelistEditorOutputTest, EditSaveAndGoPlayTheCuesOwnValues)
{
    table().getTable().selectRow(0);
    table().cellClicked(0, 7, mouseAt(table(), 0, 0));
    prompts.queueTexts({"4.5"});
    table().cellDoubleClicked(0, 7, mouseAt(table(), 0, 0));
    ASSERT_EQ(table().getCellText(0, 7), "4.50");
    ASSERT_TRUE(table().isModified());

    prompts.queueAnswer(0); // "Yes"
    table().getToolbarButton("save").triggerClick();
    ASSERT_TRUE(pumpUntil([&] { return !table().isModified(); }));
    ASSERT_EQ(prompts.requests().back().title, "Save cuelist");

    window->getTimeline().getButton(0).triggerClick(); // "go"
    ASSERT_TRUE(pumpUntil(
        [&]
        {
            const juce::ScopedLock sl(engineCritSect);
            return window->getLayer().cuelistState == cuelistRunning;
        }));

    // At 24 frames per second frame k after "go" is (k - 1) * 41.666 ms into the cuelist:
    // cue 1 (shown by the edit while paused) is in by frame 26 (1041 ms) at the latest,
    // cue 2 loads on frame 134 (5541 ms, the first frame at or past 5.5 s) and is in
    // from frame 182 (2041 ms into its 2 s fade).
    const Frame cue1{{dimmer, 191}, {blue, 128}, {pan, 25}, {tilt, 60}, {washDimmer, 191}};
    const Frame cue2{{dimmer, 191}, {blue, 0}, {pan, 200}, {tilt, 200}, {washDimmer, 191}};
    const Frame defaults{{dimmer, 0}, {blue, 0}, {pan, 128}, {tilt, 128}, {washDimmer, 0}};
    Frame previous = defaults;
    for (int k = 1; k <= 200; ++k)
    {
        const Frame now = nextFrame();
        if (now.empty())
            return;
        if (k < 26)
            for (auto [ch, value] : now)
                expectFadeStep("cue 1's fade-in", k, previous.at(ch), value, defaults.at(ch), cue1.at(ch));
        else if (k < 134)
            EXPECT_EQ(now, cue1) << "cue 1 at frame " << k;
        else if (k < 182)
        {
            EXPECT_EQ(now.at(dimmer), 191) << "frame " << k;
            EXPECT_EQ(now.at(washDimmer), 191) << "frame " << k;
            for (int ch : {blue, pan, tilt})
                expectFadeStep("the cross-fade", k, previous.at(ch), now.at(ch), cue1.at(ch), cue2.at(ch));
            if (k == 134)
                EXPECT_GT(now.at(pan), 25) << "cue 2 starts on time";
        }
        else
            EXPECT_EQ(now, cue2) << "cue 2 at frame " << k;
        previous = now;
    }
}

// Cue 1 clicked while the cuelist is stopped: paused at its start, nothing on stage.
// Its In edited to 2.5 s and the cuelist saved put no light on the rig; "go" then fades
// cue 1 in over the new 2.5 s. Frame k after "go" reads t = (k - 1) * 41666 us:
//   k = 31: t = 1249 ms, 191 * 256 * 1249 / 2500 = 24428 -> 95
//   k = 61: t = 2499 ms, 48896 * 2499 / 2500 = 48876 -> 190
//   k = 62: t = 2541 ms, in: 191
TEST_F(CuelistEditorOutputTest, EditAndSaveWhilePausedBeforeTheCueShowNothingAndGoFadesIn)
{
    const auto dimmersAt = [&](int value, const char* when)
    {
        for (int i = 0; i < 3; ++i)
        {
            const Frame now = nextFrame();
            if (now.empty())
                return;
            EXPECT_EQ(now.at(dimmer), value) << when;
            EXPECT_EQ(now.at(washDimmer), value) << when;
        }
    };
    table().getTable().selectRow(0);
    table().cellClicked(0, CueTableColumns::fadeIn, mouseAt(table(), 0, 0));
    {
        const juce::ScopedLock sl(engineCritSect);
        ASSERT_EQ(window->getLayer().cuelistState, cuelistPaused);
    }
    dimmersAt(0, "paused at cue 1");

    prompts.queueTexts({"2.5"});
    table().cellDoubleClicked(0, CueTableColumns::fadeIn, mouseAt(table(), 0, 0));
    ASSERT_EQ(table().getCellText(0, CueTableColumns::fadeIn), "2.50");
    dimmersAt(0, "after the edit");

    prompts.queueAnswer(0); // "Yes"
    table().getToolbarButton("save").triggerClick();
    ASSERT_TRUE(pumpUntil([&] { return !table().isModified(); }));
    dimmersAt(0, "after the save");

    window->getTimeline().getButton(0).triggerClick(); // "go"
    ASSERT_TRUE(pumpUntil(
        [&]
        {
            const juce::ScopedLock sl(engineCritSect);
            return window->getLayer().cuelistState == cuelistRunning;
        }));
    const std::map<int, int> expected{{1, 0}, {31, 95}, {61, 190}, {62, 191}, {100, 191}};
    int previous = 0;
    for (int k = 1; k <= 100; ++k)
    {
        const Frame now = nextFrame();
        if (now.empty())
            return;
        expectFadeStep("cue 1's fade-in", k, previous, now.at(dimmer), 0, 191);
        if (const auto it = expected.find(k); it != expected.end())
        {
            EXPECT_EQ(now.at(dimmer), it->second) << "frame " << k;
            EXPECT_EQ(now.at(washDimmer), it->second) << "frame " << k;
        }
        previous = now.at(dimmer);
    }
}

// Whatever state the cuelist plays in, neither an edit of cue 1's In (on the editor's
// own layer) nor a save (reloading a show-control cell that plays the stored cuelist)
// changes the light on stage: it moves on only as Go or the layer's clock moves it.
// Cue 2 waits for key A. Frame k after "go" reads t = (k - 1) * 41666 us; the dimmers
// go to 191 (48896) over 1 s, hold 3.3 s and fade out over 2 s:
//   k = 13, t = 499: 48896 * 499 / 1000 = 24399 -> 95;  k = 25, t = 999: 48847 -> 190
// Cue 1 lasts 4300 ms: its countdown is 8402 us after frame 103, so cue 2 waits from
// frame 104 on. Stopped after frame 40, it fades out from 191 (held, t = 4300) over 2 s:
//   24 frames on, 999 ms: 48896 - 24423 = 24473 -> 95;  48 frames on: 25 -> 0
TEST_F(CuelistEditorOutputTest, EditOrSaveInAnyStateKeepsTheLightOnStage)
{
    {
        CueModel second(stored.getCues()[1].id);
        ASSERT_TRUE(second.addTrigger(1, "65:0"));
    }
    table().loadCuelist(stored.id);

    // What the show control does with a saved cuelist: its cell's layer takes the new
    // rendering through the engine's registry.
    constexpr int cellId = 5;
    struct CellReload : SavedCuelistListener
    {
        explicit CellReload(DmxEngine& e) : engine(e) {}
        void cuelistSaved(int cuelistId) override
        {
            engine.getShowData().updateShowDataCuelist(
                cellId, CuelistRenderer(&engine).renderCuelist(CuelistModel(cuelistId)));
        }
        DmxEngine& engine;
    } reload(wire);
    table().setSavedListener(&reload);

    using Into = std::function<void(DmxEngineLayer&, int& frame)>;
    bool onCell = false;
    const auto go = [&](DmxEngineLayer& l, int& frame, int frames)
    {
        {
            const juce::ScopedLock sl(engineCritSect);
            if (onCell)
                wire.getShowData().runShowDataCuelist(cellId, false, false, 0xffff);
            else
                l.startCuelist();
        }
        for (; frame < frames; ++frame)
            nextFrame();
    };
    const auto locked = [](std::function<void()> f)
    {
        const juce::ScopedLock sl(engineCritSect);
        f();
    };
    struct Case
    {
        const char* what;
        Into into;
        std::map<int, int> expected; // frame k after "go" -> dimmers
    };
    const Case cases[] = {
        {"reset", [&](DmxEngineLayer&, int&) {}, {{1, 0}, {30, 0}}},
        {"fading in",
         [&](DmxEngineLayer& l, int& k) { go(l, k, 12); },
         {{13, 95}, {25, 190}, {26, 191}, {40, 191}}},
        {"holding", [&](DmxEngineLayer& l, int& k) { go(l, k, 40); }, {{41, 191}, {90, 191}}},
        {"paused inside its cue",
         [&](DmxEngineLayer& l, int& k)
         {
             go(l, k, 12);
             locked([&] { l.pauseCuelist(); });
         },
         {{13, 95}, {60, 95}}},
        {"paused before cue 2",
         [&](DmxEngineLayer& l, int& k)
         {
             go(l, k, 40);
             locked([&] { l.gotoNextCue(false); });
         },
         {{41, 191}, {150, 191}}},
        {"waiting for the key", [&](DmxEngineLayer& l, int& k) { go(l, k, 110); }, {{111, 191}, {200, 191}}},
        {"stopped",
         [&](DmxEngineLayer& l, int& k)
         {
             go(l, k, 40);
             locked([&] { l.stopCuelist(); });
         },
         {{41, 191}, {65, 95}, {89, 0}, {100, 0}}},
    };
    for (const bool save : {false, true})
        for (const auto& c : cases)
        {
            SCOPED_TRACE(juce::String(c.what) + (save ? ", saved" : ", edited"));
            // A fresh start: cue 1 back at 1 s in, the editor's copy of the stored
            // cuelist, its layer reset, and (for a save) a cell on the stored cuelist.
            onCell = save;
            locked(
                [&]
                {
                    window->getLayer().setActiveChannelsToDefaultValues();
                    wire.getShowData().clear();
                });
            CueModel(stored.getCues()[0].id).setFloatField("FadeInTime", 1.0f); // as before the last save
            table().loadCuelist(stored.id);
            DmxEngineLayer* played = &window->getLayer();
            if (save)
            {
                locked(
                    [&]
                    {
                        played = wire.getShowData().addShowDataCuelist(
                            cellId, CuelistRenderer(&wire).renderCuelist(CuelistModel(stored.id)));
                    });
            }
            int frame = 0;
            c.into(*played, frame);

            const juce::String in = "1.50";
            table().getTable().selectRow(0);
            prompts.queueTexts({in});
            table().cellDoubleClicked(0, CueTableColumns::fadeIn, mouseAt(table(), 0, 0));
            ASSERT_EQ(table().getCellText(0, CueTableColumns::fadeIn), in);
            if (save)
            {
                prompts.queueAnswer(0); // "Yes"
                table().getToolbarButton("save").triggerClick();
                ASSERT_TRUE(pumpUntil([&] { return !table().isModified(); }));
            }

            const int last = c.expected.rbegin()->first;
            while (frame < last)
            {
                const Frame now = nextFrame();
                ++frame;
                if (now.empty())
                    return;
                if (const auto it = c.expected.find(frame); it != c.expected.end())
                {
                    EXPECT_EQ(now.at(dimmer), it->second) << "frame " << frame;
                    EXPECT_EQ(now.at(washDimmer), it->second) << "frame " << frame;
                }
            }
        }
    table().setSavedListener(nullptr);
}

// Every other write that reaches the editor's playing layer leaves the light where it
// stands and the layer in its state; the cues it plays next are found by identity.
// Cue 1 is in after 1 s and holds to 4.3 s; cue 2 loads on frame 105 after "go"
// (33264 us in) and is in 48 frames later, on frame 153; with a key on cue 2 the
// cuelist waits for it from frame 104, cue 1 held. A key pressed while it waits lets
// cue 2 load on the second frame after, in from the 50th.
TEST_F(CuelistEditorOutputTest, WritesWhilePlayingKeepTheLightAndTheNextCue)
{
    const Frame cue1{{dimmer, 191}, {blue, 128}, {pan, 25}, {tilt, 60}, {washDimmer, 191}};
    const Frame cue2{{dimmer, 191}, {blue, 0}, {pan, 200}, {tilt, 200}, {washDimmer, 191}};
    const auto go = [&]
    {
        window->getTimeline().getButton(0).triggerClick();
        ASSERT_TRUE(pumpUntil(
            [&]
            {
                const juce::ScopedLock sl(engineCritSect);
                return window->getLayer().cuelistState == cuelistRunning;
            }));
    };
    const auto frames = [&](int n)
    {
        Frame now;
        for (int i = 0; i < n; ++i)
            now = nextFrame();
        return now;
    };
    // Frames on the way from cue 1 to cue 2 move only toward cue 2, and arrive.
    const auto crossesToCue2 = [&](int n, int inFrom, Frame previous)
    {
        for (int k = 1; k <= n; ++k)
        {
            const Frame now = nextFrame();
            if (now.empty())
                return;
            for (int ch : {blue, pan, tilt})
                expectFadeStep("toward cue 2", k, previous.at(ch), now.at(ch), cue1.at(ch), cue2.at(ch));
            EXPECT_EQ(now.at(dimmer), 191) << "frame " << k;
            if (k >= inFrom)
                EXPECT_EQ(now, cue2) << "frame " << k;
            previous = now;
        }
    };
    const auto reopen = [&]
    {
        if (table().isModified())
            prompts.queueAnswer(1); // "No": each case starts from the stored cuelist
        window.reset();
        window = std::make_unique<CuelistWindow>(stored.id, &wire, &links);
        window->setSize(900, 600);
    };

    {
        SCOPED_TRACE("description of cue 2 edited while it plays, clicked with play-immediately");
        ThingModel().setIntThing("CuelistPlayImmediate", 1);
        reopen();
        go();
        frames(5);
        table().getTable().selectRow(1);
        table().cellClicked(1, CueTableColumns::number, mouseAt(table(), 0, 0));
        ASSERT_EQ(frames(60), cue2);

        prompts.queueTexts({"Spot"});
        table().cellDoubleClicked(1, CueTableColumns::description, mouseAt(table(), 0, 0));
        ASSERT_EQ(table().getCellText(1, CueTableColumns::description), "Spot");
        for (int k = 1; k <= 48; ++k)
            EXPECT_EQ(nextFrame(), cue2) << "frame " << k << " after the edit";
        ThingModel().setIntThing("CuelistPlayImmediate", 0);
    }
    {
        SCOPED_TRACE("a look dropped before cue 2 during its fade");
        LookModel dropped = look();
        values(dropped, group({1}), {{0, 50}});
        links.library = std::vector<int>{dropped.id};
        reopen();
        go();
        const Frame before = frames(140);
        auto& t = table();
        const juce::var cue("Cue");
        const auto at = t.getLocalPoint(
            &t.getTable(), t.getTable().getRowPosition(1, false).getPosition().translated(20, 1));
        t.itemDragMove({cue, nullptr, at});
        t.itemDropped({cue, nullptr, at});
        ASSERT_EQ(t.getNumRows(), 3);
        crossesToCue2(30, 13, before); // frame 153 is the 13th after frame 140
        links.library.reset();
    }
    {
        SCOPED_TRACE("a level typed for device 3 while cue 2 waits for its key");
        CueModel second(stored.getCues()[1].id);
        ASSERT_TRUE(second.addTrigger(1, "65:0"));
        reopen();
        go();
        ASSERT_EQ(frames(110), cue1);
        {
            const juce::ScopedLock sl(engineCritSect);
            ASSERT_EQ(window->getLayer().cuelistState, cuelistWaitingForTrigger);
        }
        // What the programmer writes for "3 @ 50": a tweak of device 3 in its own look.
        LookModel programmer = look();
        values(programmer, group({3}), {{4, 127}});
        pumpMessages(20);
        for (int k = 1; k <= 40; ++k)
            EXPECT_EQ(nextFrame(), cue1) << "frame " << k << " after the level";

        // Cue 1 runs one frame into its fade-out before cue 2 comes: only cue 2's
        // arrival is the key's to show.
        TalvoEventKbd keyA({65, 0, 0}, true);
        EXPECT_FALSE(window->getLayer().handleEvent(&keyA)) << "cue 2's key";
        Frame now = frames(25);
        EXPECT_GT(now.at(pan), 100) << "cue 2 on its way";
        EXPECT_LT(now.at(pan), 200) << "cue 2 on its way";
        now = frames(25);
        EXPECT_EQ(now, cue2) << "the 50th frame after the key";
        second.deleteTriggerType(1);
    }
}

// A show-control cell plays cuelist "Wait": cue 1, then cues 2 and 3, each waiting
// for key X (1 s in and 1 s hold each). Cue 1 is deleted in the cuelist editor and
// the cuelist saved while the cell waits before cue 2: the wire keeps cue 1's light,
// and X then plays cue 2, not cue 3. Cue 1 lasts 2 s: the cell waits from frame 49;
// after X cue 2 loads on the second frame and is in 25 frames later.
TEST_F(CuelistEditorOutputTest, ASaveThatDeletesTheCueACellPlaysKeepsItsNextCue)
{
    const auto wait = cuelist({{{191, 128, 25, 60}, 1.0f, 1.0f, 0.0f},
                               {{100, 0, 200, 200}, 1.0f, 1.0f, 0.0f},
                               {{200, 255, 100, 100}, 1.0f, 1.0f, 0.0f}},
                              "Wait");
    for (size_t i : {1u, 2u})
        ASSERT_TRUE(CueModel(wait.getCues()[i].id).addTrigger(1, "88:0"));
    const Frame cue1{{dimmer, 191}, {blue, 128}, {pan, 25}, {tilt, 60}, {washDimmer, 191}};
    const Frame cue2{{dimmer, 100}, {blue, 0}, {pan, 200}, {tilt, 200}, {washDimmer, 100}};

    ShowControlModel row;
    ASSERT_TRUE(row.createShowControl(-1, wait.id));
    RecordingFeedback feedback;
    ShowControlWindow showControl(&wire, &feedback);
    showControl.setSize(1400, 900);
    auto& cell = *showControl.getPanel().getButtons().getButtons()[0];
    ASSERT_TRUE(cell.isBound());

    // What the program does with a saved cuelist: the show control's cells follow.
    struct Refresh : SavedCuelistListener
    {
        explicit Refresh(ShowControlWindow& w) : window(w) {}
        void cuelistSaved(int cuelistId) override { window.cuelistSaved(cuelistId); }
        ShowControlWindow& window;
    } refresh(showControl);
    table().setSavedListener(&refresh);
    table().loadCuelist(wait.id);

    clickAt(cell, cell.getLocalBounds().getCentre());
    Frame now;
    for (int k = 1; k <= 60; ++k)
        now = nextFrame();
    ASSERT_EQ(now, cue1);
    {
        const juce::ScopedLock sl(engineCritSect);
        ASSERT_NE(cell.layer, nullptr);
        ASSERT_EQ(cell.layer->cuelistState, cuelistWaitingForTrigger);
    }

    table().getTable().selectRow(0);
    table().cellClicked(0, CueTableColumns::number, mouseAt(table(), 0, 0));
    prompts.queueAnswer(0); // "Yes", delete
    table().getToolbarButton("delete...").triggerClick();
    ASSERT_TRUE(pumpUntil([&] { return table().getNumRows() == 2; }));
    prompts.queueAnswer(0); // "Yes", save
    table().getToolbarButton("save").triggerClick();
    ASSERT_TRUE(pumpUntil([&] { return !table().isModified(); }));
    ASSERT_EQ(wait.getCues().size(), 2u);
    for (int k = 1; k <= 40; ++k)
        EXPECT_EQ(nextFrame(), cue1) << "frame " << k << " after the save";

    TalvoEventKbd keyX({88, 0, 0}, true);
    EXPECT_FALSE(cell.layer->handleEvent(&keyX)) << "the cell's key";
    for (int k = 1; k <= 30; ++k)
        now = nextFrame();
    EXPECT_EQ(now, cue2);
    table().setSavedListener(nullptr);
}

namespace
{
// The layer states an open can find the editor in, reached from a reset layer on a
// fresh copy of "Act 1": frames after "go", then what is pressed.
struct PlayingState
{
    const char* what;
    CuelistState state; // the layer's, once there
    int goFrames;       // 0: no "go"
    std::function<void(DmxEngineLayer&)> then;
    bool keyOnCue2 = false; // cue 2 waits for key A
    bool cue1Stops = false; // cue 1's finish action stops the cuelist
};

const PlayingState layerFading{"fading in", cuelistRunning, 12, {}};
const PlayingState layerHolding{"holding", cuelistRunning, 40, {}};
const PlayingState layerPaused{"paused inside its cue", cuelistPaused, 12,
                               [](DmxEngineLayer& l) { l.pauseCuelist(); }};
const PlayingState layerWaiting{"waiting for the key", cuelistWaitingForTrigger, 110, {}, true};
const PlayingState layerFinished{"finished, its light fading out", cuelistEndReached, 110, {}, false, true};
const PlayingState layerStopped{"stopped", cuelistStopped, 40, [](DmxEngineLayer& l) { l.stopCuelist(); }};
const PlayingState layerReset{"reset", cuelistReset, 0, {}};

class CuelistEditorOpenTest : public CuelistEditorOutputTest
{
protected:
    struct Position
    {
        int state, current, next;
        int64_t time, countdown;
        bool operator==(const Position&) const = default;
    };
    Position position()
    {
        const juce::ScopedLock sl(engineCritSect);
        const auto& l = window->getLayer();
        return {(int)l.cuelistState, l.currentCue, l.nextCue, l.cuelistTime, l.cueCountdown};
    }

    // A fresh copy of "Act 1" on a reset layer, cue 2's fade-in edited to 1 s and not
    // saved, brought into the state; then `atMoment`, then `after` frames off the
    // wire (key A pressed on the 5th when cue 2 waits for it). Each frame's layer
    // state is noted in `states`.
    std::vector<Frame> run(const PlayingState& s, const std::function<void()>& atMoment, int after,
                           std::vector<int>* states = nullptr)
    {
        CueModel first(stored.getCues()[0].id), second(stored.getCues()[1].id);
        first.setIntField("FinishAction", s.cue1Stops ? 1 : 0);
        if (s.keyOnCue2)
            EXPECT_TRUE(second.addTrigger(1, "65:0"));
        {
            const juce::ScopedLock sl(engineCritSect);
            window->getLayer().setActiveChannelsToDefaultValues();
        }
        table().loadCuelist(stored.id);
        if (s.keyOnCue2)
            second.deleteTriggerType(1);
        first.setIntField("FinishAction", 0);

        table().getTable().selectRow(1);
        prompts.queueTexts({"1.00"});
        table().cellDoubleClicked(1, CueTableColumns::fadeIn, mouseAt(table(), 0, 0));
        EXPECT_TRUE(table().isModified());
        table().getTable().deselectAllRows();

        auto& l = window->getLayer();
        if (s.goFrames > 0)
        {
            {
                const juce::ScopedLock sl(engineCritSect);
                l.startCuelist();
            }
            for (int k = 0; k < s.goFrames; ++k)
                nextFrame();
        }
        if (s.then)
        {
            const juce::ScopedLock sl(engineCritSect);
            s.then(l);
        }
        EXPECT_EQ(position().state, (int)s.state);
        prompts.clear();
        atMoment();

        std::vector<Frame> seen;
        for (int k = 1; k <= after; ++k)
        {
            if (k == 5 && s.keyOnCue2)
            {
                TalvoEventKbd keyA({65, 0, 0}, true);
                l.handleEvent(&keyA);
            }
            seen.push_back(nextFrame());
            if (states != nullptr)
            {
                const juce::ScopedLock sl(engineCritSect);
                states->push_back((int)l.cuelistState);
            }
        }
        return seen;
    }
};
} // namespace

// The library's double-click (or the command line) on the cuelist the editor has
// open changes nothing: no question, the same copy with its unsaved edit, the
// layer's position as it was, and the wire as in a run without the open, in every
// state the layer can be in.
TEST_F(CuelistEditorOpenTest, OpeningTheOpenCuelistAgainChangesNothing)
{
    window->setSize(900, 600);
    for (const auto* s : {&layerReset, &layerFading, &layerHolding, &layerPaused, &layerFinished,
                          &layerWaiting, &layerStopped})
    {
        SCOPED_TRACE(s->what);
        const auto untouched = run(
            *s, [] {}, 70);

        int copy = 0;
        Position before{};
        const auto opened = run(
            *s,
            [&]
            {
                copy = table().getEditCuelistId();
                before = position();
                table().openCuelist(stored.id);
                EXPECT_EQ(position(), before);
                EXPECT_EQ(prompts.count(), 0u) << "nothing to ask: nothing is lost";
                EXPECT_EQ(table().getEditCuelistId(), copy);
                EXPECT_TRUE(table().isModified()) << "the edit is still there to save";
            },
            70);
        for (size_t k = 0; k < untouched.size() && k < opened.size(); ++k)
            EXPECT_EQ(opened[k], untouched[k]) << "frame " << k + 1 << " after the open";
    }
}

// Another cuelist opened into the editor while its layer plays: after the question
// about the edits, the cuelist that played is stopped as Stop would stop it (its
// light leaves as in a run where Stop was pressed), the layer never runs or waits
// on in cues it no longer has, and "go" then plays the new cuelist from its first
// cue: "Other" sets dimmers 50, blue 255, pan and tilt 100, in over 1 s.
TEST_F(CuelistEditorOpenTest, OpeningAnotherCuelistStopsThePlayingOneAsStopWould)
{
    window->setSize(900, 600);
    const auto other = cuelist({{{50, 255, 100, 100}, 1.0f, 10.0f, 0.0f}}, "Other");
    const Frame otherCue{{dimmer, 50}, {blue, 255}, {pan, 100}, {tilt, 100}, {washDimmer, 50}};
    for (const auto* s : {&layerFading, &layerHolding, &layerPaused, &layerWaiting, &layerFinished})
    {
        SCOPED_TRACE(s->what);
        const auto stoppedByStop = run(
            *s,
            [&]
            {
                const juce::ScopedLock sl(engineCritSect);
                window->getLayer().stopCuelist();
            },
            60);

        std::vector<int> states;
        const auto opened = run(
            *s,
            [&]
            {
                prompts.queueAnswer(1); // "No" to saving the edit
                table().openCuelist(other.id);
                ASSERT_EQ(prompts.count(), 1u);
                EXPECT_EQ(prompts.requests()[0].title, "Save cuelist");
                EXPECT_EQ(table().getStoredCuelistId(), other.id);
                EXPECT_EQ(window->getName(), "[Cuelist] 'Other'");
                EXPECT_EQ(window->getTimeline().getCuelistName(), "Other");
            },
            60, &states);
        for (size_t k = 0; k < stoppedByStop.size() && k < opened.size(); ++k)
            EXPECT_EQ(opened[k], stoppedByStop[k]) << "frame " << k + 1 << " after the open";
        for (size_t k = 0; k < states.size(); ++k)
            EXPECT_TRUE(states[k] == cuelistStopped || states[k] == cuelistReset)
                << "state " << states[k] << " at frame " << k + 1 << " after the open";

        {
            const juce::ScopedLock sl(engineCritSect);
            window->getLayer().startCuelist();
        }
        Frame now;
        for (int k = 1; k <= 30; ++k)
            now = nextFrame();
        EXPECT_EQ(now, otherCue) << "go plays the new cuelist's first cue";
    }
}
