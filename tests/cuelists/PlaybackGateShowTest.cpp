#include "cuelists/CuelistEditingCopy.h"
#include "cuelists/CuelistTestSupport.h"
#include "engine/PlaybackGate.h"
#include "engine/PlaybackTestSupport.h"

#include "base/TalvoEvent.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

// The generated sequences of the playback gate, with the edits made in the show: on
// the cuelist editor's editing copy, whose layer plays the copy, and saved back into
// the stored cuelist that a show-control layer plays. Cues are known to the models by
// what they are (each sets the dimmer to a level of its own), not by the ids the
// show gives them, so a cue that takes over a deleted cue's id plays as a new cue or
// fails.
namespace gateshow
{
using playbackgate::Cues;
using playbackgate::Op;
using playbackgate::Sequence;
using Cue = PlaybackModel::Cue;

constexpr int64_t cueUs = 500000;

using playbackgate::levelOf;
using playbackgate::stateOf;

class PlaybackGateShow : public CuelistShowTest
{
protected:
    struct Side
    {
        const char* name;
        DmxEngineLayer* layer;
        playback::Recorder recorder;
        PlaybackModel model{cueUs, playback::frameUs};
    };

    // The cue of the rendered cuelist, by its level; 0 for none.
    int cueOf(const SnapshotCue& cue) const
    {
        if (cue.layer.channels.empty())
            return 0;
        const auto found = byLevel.find(SnapshotLayer::valueOf(cue.layer.channels.front()));
        return found == byLevel.end() ? 0 : found->second;
    }

    int createCue(int cuelistId, const Cue& c)
    {
        LookModel l = look();
        values(l, dimmers, {{-1, levelOf(c.id)}});
        byLevel[levelOf(c.id)] = c.id;
        CueModel cue;
        EXPECT_TRUE(cue.createCue(cuelistId, l.id));
        cue.setFloatField("FadeInTime", 0.25f);
        cue.setFloatField("HoldTime", 0.25f);
        cue.setFloatField("FadeOutTime", 0.25f);
        setUp(cue, c);
        return cue.id;
    }
    static void setUp(CueModel& cue, const Cue& c)
    {
        cue.setIntField("FinishAction", c.stopAfter ? 1 : 0);
        cue.deleteTriggerType(1);
        if (c.key != 0)
            EXPECT_TRUE(cue.addTrigger(1, juce::String((int)c.key) + ":0"));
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
            CueModel cue(copyCue[c.id]);
            setUp(cue, c);
            EXPECT_TRUE(list.moveCue(cue.id, 9999999));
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
            EXPECT_TRUE(stored.moveCue(createCue(stored.id, c), 9999999));
        copy.makeFrom(stored.id);
        copyCue.clear();
        const auto copied = CuelistModel(copy.copyId()).getCues();
        for (size_t i = 0; i < copied.size() && i < sequence.start.size(); ++i)
            copyCue[sequence.start[i].id] = copied[i].id;

        DmxEngineLayer editorLayer(&engineOfTest), showLayer(&engineOfTest);
        for (auto* l : {&editorLayer, &showLayer})
        {
            l->inactive = false;
            engineOfTest.addLayer(l);
        }
        Side sides[2] = {{"editor", &editorLayer, {}}, {"show control", &showLayer, {}}};
        for (auto& side : sides)
        {
            side.layer->addEngineObs(&side.recorder);
            side.layer->loadCuelist(render(side.layer == &showLayer ? stored.id : copy.copyId()));
            side.model.open(sequence.start);
        }
        const auto lightOut = [](const Side& side)
        { return side.layer->envelopes.empty() && side.layer->autoFade == nullptr; };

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
                        if (real != model)
                            why += std::string(side.name) + ": frame " + std::to_string(f + 1) + " loaded " +
                                   std::to_string(real) + ", model " + std::to_string(model) + "; ";
                        why += compare(side);
                    }
                }
                continue;
            }
            const auto before = engineOfTest.getOutFrame();
            if (step.op == Op::write)
            {
                edit(step.cues);
                sides[0].model.write(step.cues);
                sides[0].layer->updateCuelist(render(copy.copyId()));
                if (step.save)
                {
                    EXPECT_TRUE(copy.saveBack());
                    sides[1].model.write(step.cues);
                    sides[1].layer->updateCuelist(render(stored.id));
                }
                if (engineOfTest.getOutFrame() != before)
                    why += "the edit changed the frame; ";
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
                case Op::key:
                {
                    m.trigger(step.key, lightOut(side));
                    TalvoEventKbd key({step.key, 0, 0}, true);
                    l->handleEvent(&key);
                    break;
                }
                default:
                    break;
                }
                why += compare(side);
            }
            if (!why.empty())
                why = "step " + std::to_string(i) + ": " + why;
        }
        for (auto* l : {&editorLayer, &showLayer})
            engineOfTest.removeLayer(l);
        copy.discard();
        return why;
    }

    CuelistEditingCopy copy;
    std::map<int, int> copyCue; // cue -> id of its row in the copy
    std::map<int, int> byLevel; // level -> cue
};
} // namespace gateshow

using gateshow::PlaybackGateShow;

// A cue deleted while a cell plays it, and a new cue added after it, saved at once: the
// cell runs the deleted cue out and then plays the new cue, which now follows the cue
// that stood before it. The new cue is a cue of its own, never the deleted one.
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
    const Cue a{11}, b{12}, c{13}, e{14};
    // C loads on frame 26 of the cuelist and plays until frame 38.
    const playbackgate::Sequence sequence{{a, b, c},
                                          {step(Op::go), step(Op::clock, 30),
                                           step(Op::write, 0, {a, b}, false), step(Op::write, 0, {a, b, e}),
                                           step(Op::clock, 12)}};
    EXPECT_EQ(runSequence(sequence), "") << playbackgate::describe(sequence);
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
