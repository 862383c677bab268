#include "cuelists/CuelistEditingCopy.h"
#include "cuelists/CuelistTestSupport.h"
#include "engine/PlaybackGate.h"
#include "engine/PlaybackGateCases.h"
#include "engine/PlaybackTestSupport.h"
#include "showcontrol/ShowControlTestSupport.h"

#include "base/TalvoEvent.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

// The generated sequences of the playback gate, with the edits made in the show: on
// the cuelist editor's editing copy, whose layer plays the copy, and saved back into
// the stored cuelist that a show-control layer plays. Cues are known to the models by
// the name each is given (the model's id), not by the ids the show gives them, so a
// cue that takes over a deleted cue's id plays as a new cue or fails. Numbers, times,
// levels, finishes and triggers are written into the cue rows as the cue table would.
// The stored cuelist is also bound to two cells of a show-control window: a momentary
// button, held down and let go, and a fader moved to levels; each plays it on a layer
// of its own, and a save reaches them as the cuelist editor's save does.
namespace gateshow
{
using playbackgate::Cues;
using playbackgate::Op;
using playbackgate::Sequence;
using Cue = PlaybackModel::Cue;

using playbackgate::stateOf;

class PlaybackGateShow : public CuelistShowTest
{
protected:
    struct Side
    {
        const char* name;
        DmxEngineLayer* layer;
        playback::Recorder recorder;
        PlaybackModel model{playback::frameUs};
        std::vector<int> loads{}; // the cues it loaded, in order
    };
    enum Sides
    {
        editorSide,
        showSide,
        buttonSide,
        faderSide,
        sideCount
    };

    // The left mouse button going down or up on a component, in play mode.
    static void mouse(juce::Component& c, bool down)
    {
        const auto centre = c.getLocalBounds().getCentre().toFloat();
        const juce::MouseEvent e(juce::Desktop::getInstance().getMainMouseSource(), centre,
                                 down ? juce::ModifierKeys::leftButtonModifier : juce::ModifierKeys(), 1.0f,
                                 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, juce::Time::getCurrentTime(), centre,
                                 juce::Time::getCurrentTime(), 1, false);
        if (down)
            c.mouseDown(e);
        else
            c.mouseUp(e);
    }

    // The cue of the rendered cuelist, by its name; 0 for none.
    static int cueOf(const SnapshotCue& cue) { return std::atoi(cue.name.c_str()); }

    int createCue(int cuelistId, const Cue& c)
    {
        CueModel cue;
        EXPECT_TRUE(cue.createCue(cuelistId, lookAt(c.level)));
        cue.setStringField("Name", juce::String(c.id));
        setUp(cue, c);
        return cue.id;
    }
    // A look setting the dimmers to `level`, made once.
    int lookAt(int level)
    {
        if (lookOfLevel.count(level) == 0)
        {
            LookModel l = look();
            values(l, dimmers, {{-1, level}});
            lookOfLevel[level] = l.id;
        }
        return lookOfLevel[level];
    }
    void setUp(CueModel& cue, const Cue& c)
    {
        cue.setIntField("NumberMajor", c.number.major);
        cue.setIntField("NumberMinor", c.number.minor);
        cue.setIntField("LookID", lookAt(c.level));
        cue.setFloatField("FadeInTime", (float)c.inMs / 1000.0f);
        cue.setFloatField("HoldTime", (float)c.holdMs / 1000.0f);
        cue.setFloatField("FadeOutTime", (float)c.outMs / 1000.0f);
        cue.setIntField("FinishAction", c.finish);
        for (const int source : {1, 2, 6})
            cue.deleteTriggerType(source);
        const int value = c.trigger.value;
        switch (c.trigger.source)
        {
        case PlaybackModel::Source::key:
            EXPECT_TRUE(cue.addTrigger(1, juce::String(value) + ":0"));
            break;
        case PlaybackModel::Source::midi:
            EXPECT_TRUE(cue.addTrigger(2, "144:" + juce::String(value) + ":127"));
            break;
        case PlaybackModel::Source::wing:
            EXPECT_TRUE(cue.addTrigger(6, "1:1:0:" + juce::String(value)));
            break;
        case PlaybackModel::Source::none:
            break;
        }
    }

    // Makes the copy's cues those of `cues`, in that order.
    void edit(const Cues& cues)
    {
        CuelistModel list(copy.copyId());
        for (auto it = copyCue.begin(); it != copyCue.end();)
        {
            const bool kept =
                std::any_of(cues.begin(), cues.end(), [&](const Cue& c) { return c.id == it->first; });
            if (kept)
                ++it;
            else
            {
                CueModel(it->second).deleteCue();
                it = copyCue.erase(it);
            }
        }
        for (const auto& c : cues)
        {
            if (copyCue.count(c.id) == 0)
                copyCue[c.id] = createCue(copy.copyId(), c);
            else
            {
                CueModel cue(copyCue[c.id]);
                setUp(cue, c);
            }
        }
    }

    SnapshotCuelist render(int cuelistId)
    {
        return CuelistRenderer(&engineOfTest).renderCuelist(CuelistModel(cuelistId));
    }

    std::string compare(Side& side)
    {
        std::string why;
        const auto state = stateOf(side.layer->cuelistState);
        if (state != side.model.currentState())
            why += std::string(side.name) + ": state " + std::to_string((int)state) + ", model " +
                   std::to_string((int)side.model.currentState()) + "; ";
        const auto& cues = side.layer->cuelist.cues;
        if (!cues.empty() && side.model.currentState() != PlaybackModel::State::reset)
        {
            const int next =
                (size_t)side.layer->nextCue < cues.size() ? cueOf(cues[(size_t)side.layer->nextCue]) : -1;
            if (next != side.model.nextId())
                why += std::string(side.name) + ": next " + std::to_string(next) + ", model " +
                       std::to_string(side.model.nextId()) + "; ";
        }
        return why;
    }

    // Empty when both layers played what their models say at every step.
    std::string runSequence(const Sequence& sequence)
    {
        CuelistModel stored;
        EXPECT_TRUE(stored.createCuelist("Gate", "", -1));
        for (const auto& c : sequence.start)
            createCue(stored.id, c);
        copy.makeFrom(stored.id);
        copyCue.clear();
        for (const auto& cue : CuelistModel(copy.copyId()).getCues())
            copyCue[cue.getStringField("Name").getIntValue()] = cue.id;

        // A momentary button and a fader, each playing the stored cuelist.
        ShowControlModel buttonRow, faderRow;
        EXPECT_TRUE(buttonRow.createShowControl(-1, stored.id));
        buttonRow.setIntField("PositionInGrid", 0);
        buttonRow.setIntField("IsButton", 1);
        buttonRow.setIntField("Momentary", 1);
        EXPECT_TRUE(faderRow.createShowControl(-1, stored.id));
        faderRow.setIntField("PositionInGrid", 0);
        faderRow.setIntField("IsButton", 0);
        RecordingFeedback feedback;
        auto window = std::make_unique<ShowControlWindow>(&engineOfTest, &feedback);
        window->setSize(1400, 900);
        auto& button = *window->getPanel().getButtons().getButtons()[0];
        auto& strip = window->getPanel().getFaders();
        auto& fader = *strip.getFaders()[0];

        DmxEngineLayer editorLayer(&engineOfTest), showLayer(&engineOfTest);
        for (auto* l : {&editorLayer, &showLayer})
        {
            l->inactive = false;
            engineOfTest.addLayer(l);
        }
        Side sides[sideCount] = {{"editor", &editorLayer, {}},
                                 {"show control", &showLayer, {}},
                                 {"button", button.layer, {}},
                                 {"fader", strip.layerOf(&fader), {}}};
        for (auto& side : sides)
        {
            side.layer->addEngineObs(&side.recorder);
            if (side.layer == &editorLayer || side.layer == &showLayer)
            {
                side.layer->loadCuelist(render(side.layer == &showLayer ? stored.id : copy.copyId()));
                side.model.open(sequence.start);
            }
            else
                side.model.openInACell(sequence.start);
        }
        const auto lightOut = [](const Side& side)
        { return side.layer->envelopes.empty() && side.layer->autoFade == nullptr; };
        // The dimmer the looks set, as each layer holds it.
        int dimmer = -1;
        if (const auto rendered = render(stored.id); !rendered.cues.empty())
            dimmer = SnapshotLayer::channelOf(rendered.cues.front().layer.channels.front());

        std::string why;
        for (size_t i = 0; i < sequence.steps.size() && why.empty(); ++i)
        {
            const auto& step = sequence.steps[i];
            if (step.op == Op::clock)
            {
                for (int f = 0; f < step.frames && why.empty(); ++f)
                {
                    for (auto& side : sides)
                        side.recorder.posts.clear();
                    engineOfTest.stepFrame();
                    for (auto& side : sides)
                    {
                        const auto& cues = side.layer->cuelist.cues;
                        const int real = side.recorder.count(cuelistRunning) > 0
                                             ? cueOf(cues[(size_t)side.layer->currentCue])
                                             : 0;
                        const int model = side.model.frame(lightOut(side));
                        if (real != 0)
                            side.loads.push_back(real);
                        if (real != model)
                            why += std::string(side.name) + ": frame " + std::to_string(f + 1) + " loaded " +
                                   std::to_string(real) + ", model " + std::to_string(model) + "; ";
                        const auto level = side.model.levelOnStage();
                        if (level && dimmer >= 0 && side.layer->getChannelVal((unsigned)dimmer) != *level)
                            why += std::string(side.name) + ": frame " + std::to_string(f + 1) + " dimmer " +
                                   std::to_string(side.layer->getChannelVal((unsigned)dimmer)) + ", model " +
                                   std::to_string(*level) + "; ";
                        why += compare(side);
                    }
                }
                if (!why.empty())
                    why = "step " + std::to_string(i) + ": " + why;
                continue;
            }
            if (step.op == Op::write)
            {
                // The frame as it stands (a level a cell set since the last frame shows
                // in it): the edit's own frame must be the same.
                engineOfTest.calculateFrame();
                const auto before = engineOfTest.getOutFrame();
                edit(step.cues);
                sides[editorSide].model.write(step.cues);
                sides[editorSide].layer->updateCuelist(render(copy.copyId()));
                if (step.save)
                {
                    EXPECT_TRUE(copy.saveBack());
                    sides[showSide].model.write(step.cues);
                    sides[showSide].layer->updateCuelist(render(stored.id));
                    sides[buttonSide].model.write(step.cues);
                    sides[faderSide].model.write(step.cues);
                    window->cuelistSaved(stored.id);
                }
                if (engineOfTest.getOutFrame() != before)
                    why += "the edit changed the frame; ";
            }
            switch (step.op)
            {
            case Op::cellOn:
            case Op::cellOff:
            {
                auto& side = sides[buttonSide];
                const bool down = step.op == Op::cellOn;
                if (down)
                    side.model.runFromCell(65535, lightOut(side));
                else
                    side.model.stopFromCell(lightOut(side));
                mouse(button, down);
                why += compare(side);
                break;
            }
            case Op::fader:
            {
                auto& side = sides[faderSide];
                side.model.fader(step.level, lightOut(side));
                fader.setValue(step.level, juce::sendNotificationSync);
                why += compare(side);
                break;
            }
            default:
                break;
            }
            for (auto& side : sides)
            {
                auto& m = side.model;
                auto* l = side.layer;
                switch (step.op)
                {
                case Op::go:
                    m.go(lightOut(side));
                    l->startCuelist();
                    break;
                case Op::stop:
                    m.stop(lightOut(side));
                    l->stopCuelist();
                    break;
                case Op::pause:
                    m.pause();
                    l->pauseCuelist();
                    break;
                case Op::next:
                case Op::nextPaused:
                    m.next(step.op == Op::next);
                    l->gotoNextCue(step.op == Op::next);
                    break;
                case Op::prev:
                case Op::prevPaused:
                    m.prev(step.op == Op::prev);
                    l->gotoPrevCue(step.op == Op::prev);
                    break;
                case Op::jump:
                case Op::jumpPaused:
                    m.jump(step.row, step.op == Op::jump);
                    l->gotoCue(step.row, step.op == Op::jump);
                    break;
                case Op::event:
                    m.trigger(step.event, lightOut(side));
                    l->handleEvent(playbackgate::eventOf(step.event).get());
                    break;
                default:
                    break;
                }
                if (step.op < Op::cellOn)
                    why += compare(side);
            }
            // An edit or a cut of any layer computes the engine's frame, which a layer at
            // level 0 leaves the mix with: one after every step tells every model when.
            engineOfTest.calculateFrame();
            for (auto& side : sides)
                side.model.frameComputed();
            if (!why.empty())
                why = "step " + std::to_string(i) + ": " + why;
        }
        for (auto* l : {&editorLayer, &showLayer})
            engineOfTest.removeLayer(l);
        window.reset();
        buttonRow.deleteShowControl();
        faderRow.deleteShowControl();
        copy.discard();
        for (int k = 0; k < sideCount; ++k)
            loadsOf[k] = sides[k].loads;
        return why;
    }

    CuelistEditingCopy copy;
    std::map<int, int> copyCue;     // cue -> id of its row in the copy
    std::map<int, int> lookOfLevel; // level -> the look that sets it
    std::vector<int> loadsOf[4];    // the cues each layer loaded: the editor's, show control's, the cells'
};
} // namespace gateshow

using gateshow::PlaybackGateShow;

// A cue deleted while a cell plays it, and a new cue added after it, saved at once: the
// cell runs the deleted cue out and then plays the new cue, which the cue table numbers
// 3 as the deleted cue was, and which so stands at its place. The new cue is a cue of
// its own, never the deleted one.
TEST_F(PlaybackGateShow, ACueAddedAfterTheDeletedPlayingCueComesNextAsANewCue)
{
    using playbackgate::Cues;
    using playbackgate::Op;
    using Cue = PlaybackModel::Cue;
    auto step = [](Op op, int frames = 0, Cues cues = {}, bool save = true)
    {
        playbackgate::Step s;
        s.op = op;
        s.frames = frames;
        s.cues = std::move(cues);
        s.save = save;
        return s;
    };
    using gatecases::cue;
    const Cue a = cue(11, {1}), b = cue(12, {2}), c = cue(13, {3}), e = cue(14, {3});
    // C loads on frame 26 of the cuelist and plays until frame 38.
    const playbackgate::Sequence sequence{{a, b, c},
                                          {step(Op::go), step(Op::clock, 30),
                                           step(Op::write, 0, {a, b}, false), step(Op::write, 0, {a, b, e}),
                                           step(Op::clock, 12)}};
    EXPECT_EQ(runSequence(sequence), "") << playbackgate::describe(sequence);
    EXPECT_EQ(loadsOf[0], (std::vector<int>{11, 12, 13, 14}));
}

// The rows of the engine's gate through the show (see PlaybackGateCases.h): two edits,
// each saved, made in one order and in the other leave the same stored list, and the
// editor and the cell play the same cue next either way.
TEST_F(PlaybackGateShow, TwoEditsInEitherOrderPlayTheSameCueNext)
{
    for (const auto& row : gatecases::editOrders())
        for (int order = 0; order < 2; ++order)
        {
            SCOPED_TRACE(std::string(row.what) + (order == 0 ? ", one order" : ", the other order"));
            const auto sequence = row.sequence(order);
            EXPECT_EQ(runSequence(sequence), "") << playbackgate::describe(sequence);
            EXPECT_EQ(loadsOf[0], row.loads) << "the editor";
            EXPECT_EQ(loadsOf[1], row.loads) << "show control";
        }
}

// Fewer and shorter sequences than the engine's own run: each edit is a few database
// writes and a render. OMBRA_PLAYBACK_SEQUENCES sets a longer run.
TEST_F(PlaybackGateShow, EditsThroughTheEditingCopyAndSavesPlayWhatTheModelSays)
{
    int count = 5;
    if (const char* env = std::getenv("OMBRA_PLAYBACK_SEQUENCES"))
        count = std::max(1, std::atoi(env) / 10);
    for (uint64_t seed = 1; seed <= (uint64_t)count; ++seed)
    {
        const auto sequence = playbackgate::generate(seed, 30);
        const auto why = runSequence(sequence);
        ASSERT_EQ(why, "") << "seed " << seed << "\n" << playbackgate::describe(sequence);
    }
}

// The cells through the show-control window: the momentary button plays the stored
// cuelist while it is held and stops it when let go (a second release while the light
// fades cuts it), the fader runs it at its level and stops it at 0; held or raised
// again, each starts the list as last saved from its first cue. Go, as a remote
// action gives it, finds a cell's layer empty until the cell first runs it.
TEST_F(PlaybackGateShow, TheButtonAndTheFaderPlayTheStoredList)
{
    using namespace gatecases;
    const Cue dFirst = cue(14, {0, 5});
    auto saved = [](Step s)
    {
        s.save = true;
        return s;
    };
    const struct
    {
        const char* what;
        std::vector<Step> steps;
        std::vector<int> button, fader; // the cues each cell's layer loaded
    } rows[] = {
        {"button held, let go, held again",
         {cellOn(), clock(20), cellOff(), clock(3), cellOn(), clock(3)},
         {11, 12, 11},
         {}},
        {"button let go twice: cut", {cellOn(), clock(20), cellOff(), cellOff(), clock(20)}, {11, 12}, {}},
        {"fader at 128, at 0, at 255",
         {fader(128), clock(20), fader(0), clock(30), fader(255), clock(3)},
         {},
         {11, 12, 11}},
        {"fader moved while the list plays",
         {fader(40), clock(10), fader(200), clock(10), fader(90), clock(10)},
         {},
         {11, 12, 13}},
        {"D renumbered first and saved while the button is let go",
         {cellOn(), clock(20), cellOff(), saved(gatecases::edit({dFirst, A, B, C})), cellOn(), clock(3)},
         {11, 12, 14},
         {}},
        {"Go before any cell ran", {go(), clock(5)}, {}, {}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        const Sequence sequence{{A, B, C, D}, row.steps};
        EXPECT_EQ(runSequence(sequence), "") << playbackgate::describe(sequence);
        EXPECT_EQ(loadsOf[2], row.button) << "the button";
        EXPECT_EQ(loadsOf[3], row.fader) << "the fader";
    }
}
