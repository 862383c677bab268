/*
 * Plays made-up sequences of operator actions on a real engine layer and on PlaybackModel side by
 * side and reports where they first differ. generate builds a sequence from a source of choices,
 * run applies it to both and compares after each action and frame, and check shrinks a failing
 * sequence and describes it. The model has no fades of its own: run tells it at each step whether
 * the real layer's light is out. After an edit, a second stage without that edit shows whether the
 * light was disturbed.
 */
#include "PlaybackGate.h"

#include "PlaybackTestSupport.h"

#include "base/TalvoEvent.h"
#include "base/WingEvent.h"

#include <algorithm>
#include <memory>
#include <sstream>
#include <utility>

namespace playbackgate
{
namespace
{
using playback::dimmerCh;
using playback::frameUs;
using Model = PlaybackModel;
using Source = PlaybackModel::Source;

// The show-data id of the cell that owns the layer.
constexpr int cellId = 7;

// The layer of a show-control cell: registered with the engine's show data, where a
// cell's presses and fader moves reach it, and playing from the start as the cuelist
// editor's layer plays, at full level. Edits are saved: they reach the stored cuelist
// that a cell starts from and the layer that plays it. Frames are stepped by hand.
struct Stage
{
    // layer refers into the show data that e owns, so e has to be declared before it. The list is
    // handed over twice: to the show data as the stored cuelist, and to the layer to play.
    explicit Stage(const SnapshotCuelist& list)
        : e(playback::rigTables()), layer(*e.engine.getShowData().addShowDataCuelist(cellId, list))
    {
        layer.addEngineObs(&recorder);
        layer.inactive = false;
        layer.loadCuelist(list);
        e.engine.calculateFrame(); // the frame as it stands before any step
    }
    void frames(int n)
    {
        for (int i = 0; i < n; ++i)
            e.engine.stepFrame();
    }
    int out(int channel) const { return e.engine.getOutFrame()[(size_t)channel]; }
    ShowDataBlock& showData() { return e.engine.getShowData(); }

    playback::Recorder recorder; // outlives the layer, which reports its end
    ReadyEngine e;
    DmxEngineLayer& layer;
    // Starts at 0, so a first fader step to 0 is no move.
    int faderAt = 0; // where the cell's fader stands
};

// A wing key as the wing reports it: kind 1, page 0.
WingEvent wingKey(int index, bool pressed)
{
    WingEvent e;
    e.wingType = 1;
    e.kind = 1;
    e.keys = {{0, index, pressed}};
    return e;
}

SnapshotCuelist toCuelist(const Cues& cues)
{
    std::vector<SnapshotCue> list;
    for (const auto& c : cues)
        list.push_back(toCue(c));
    return playback::makeCuelist(std::move(list));
}

// Indexed by the enum's value: the names have to stand in the order of Model::State.
const char* nameOf(Model::State s)
{
    const char* names[] = {"reset", "running", "paused", "waiting", "stopped", "ended"};
    return names[(int)s];
}

// No envelope is left and no fade of the whole layer is under way.
bool lightOut(const Stage& s)
{
    return s.layer.envelopes.empty() && s.layer.autoFade == nullptr;
}

// The id the real layer loaded on its last frame, 0 for none: a load posts running.
int loadedOnFrame(Stage& s)
{
    // Clears what earlier steps posted, so a running state counts only if this one frame posted
    // it. currentCue is read only after such a load, when it points at the cue just loaded.
    s.recorder.posts.clear();
    s.frames(1);
    if (s.recorder.count(cuelistRunning) == 0)
        return 0;
    return s.layer.cuelist.cues[(size_t)s.layer.currentCue].id;
}

// Applies a step other than the clock to the real layer.
void apply(Stage& s, const Step& step)
{
    switch (step.op)
    {
    case Op::go:
        s.layer.startCuelist();
        break;
    case Op::stop:
        s.layer.stopCuelist();
        break;
    case Op::pause:
        s.layer.pauseCuelist();
        break;
    case Op::next:
    case Op::nextPaused:
        // The plain forms pass true and the paused forms false. Both go through the same call, and
        // jumps below work the same way.
        s.layer.gotoNextCue(step.op == Op::next);
        break;
    case Op::prev:
    case Op::prevPaused:
        s.layer.gotoPrevCue(step.op == Op::prev);
        break;
    case Op::event:
        s.layer.handleEvent(eventOf(step.event).get());
        break;
    case Op::write:
        // Goes through the show data and not to the layer directly, since the stored cuelist has
        // to change along with the playing one.
        s.showData().updateShowDataCuelist(cellId, toCuelist(step.cues));
        break;
    case Op::jump:
    case Op::jumpPaused:
        s.layer.gotoCue(step.row, step.op == Op::jump);
        break;
    case Op::clock:
        // Used by replay. play and run step their clock frames one at a time themselves, because
        // they look at each frame.
        s.frames(step.frames);
        break;
    // What a cell asks of the engine, as the button panel and the submaster strip ask
    // it: run at full level or at the fader's level, and stop unless the list stands
    // reset.
    case Op::cellOn:
        s.showData().runShowDataCuelist(cellId, false, false, 0xffff);
        break;
    case Op::cellOff:
    case Op::fader:
        // A fader reports a move only when its value changes.
        if (step.op == Op::fader && step.level == std::exchange(s.faderAt, step.level))
            break;
        // 257 stretches 0 to 255 over the full 16 bits: 255 * 257 = 65535.
        if (step.op == Op::fader)
            s.showData().runShowDataCuelist(cellId, false, false, (unsigned)step.level * 257);
        // A fader pulled to 0 does both: it first sets level 0 and then stops the list. A list
        // that stands reset is not stopped again.
        if ((step.op == Op::cellOff || step.level == 0) && s.layer.cuelistState != cuelistReset)
            s.showData().stopShowDataCuelist(cellId, false, false);
        break;
    }
}

// Applies a step other than the clock to the model. isLightOut: no fade of the real
// layer is left (the generator, which has no layer, passes false).
void applyToModel(Model& m, const Step& step, bool isLightOut)
{
    switch (step.op)
    {
    case Op::go:
        m.go(isLightOut);
        break;
    case Op::stop:
        m.stop(isLightOut);
        break;
    case Op::pause:
        m.pause();
        break;
    case Op::next:
    case Op::nextPaused:
        m.next(step.op == Op::next);
        break;
    case Op::prev:
    case Op::prevPaused:
        m.prev(step.op == Op::prev);
        break;
    case Op::event:
        m.trigger(step.event, isLightOut);
        break;
    case Op::write:
        m.write(step.cues);
        break;
    case Op::jump:
    case Op::jumpPaused:
        m.jump(step.row, step.op == Op::jump);
        break;
    // The callers run the model's frames themselves, since each frame needs its own answer on
    // whether the light is out.
    case Op::clock:
        break;
    case Op::cellOn:
        // The same full level that apply gives the real cell as 0xffff.
        m.runFromCell(65535, isLightOut);
        break;
    case Op::cellOff:
        m.stopFromCell(isLightOut);
        break;
    case Op::fader:
        m.fader(step.level, isLightOut);
        break;
    }
}

// Builds a fresh stage and plays the first upTo steps on it, without step upTo itself. Frames are
// stepped by hand, so it arrives where the first stage stood. It lives on the heap so that run can
// drop it at any time.
std::unique_ptr<Stage> replay(const Sequence& sequence, size_t upTo)
{
    auto s = std::make_unique<Stage>(toCuelist(sequence.start));
    for (size_t i = 0; i < upTo; ++i)
        apply(*s, sequence.steps[i]);
    return s;
}

// Returns an empty text when layer and model agree; otherwise it adds up all differences, so one
// report shows state and next cue together.
std::string compare(Stage& s, const Model& m)
{
    std::ostringstream why;
    const auto real = stateOf(s.layer.cuelistState);
    if (real != m.currentState())
        why << "state " << nameOf(real) << ", model " << nameOf(m.currentState()) << "; ";
    const auto& cues = s.layer.cuelist.cues;
    // While the list is empty or stands reset, the next cue is not compared.
    if (!cues.empty() && m.currentState() != Model::State::reset)
    {
        // An index outside the list becomes -1, an id no generated cue has, so it is reported as a
        // difference instead of reading past the end.
        const int next = s.layer.nextCue >= 0 && (size_t)s.layer.nextCue < cues.size()
                             ? cues[(size_t)s.layer.nextCue].id
                             : -1;
        if (next != m.nextId())
            why << "next cue " << next << ", model " << m.nextId() << "; ";
    }
    return why.str();
}
} // namespace

// Gives 20 to 249 for cue numbers from 0 up, cue 1 at 57 and cue 2 at 94. 37 and 230 share no
// factor, so 230 cues in a row all get different levels and the dimmer tells which one is on
// stage.
int levelOf(int cue)
{
    return 20 + (cue * 37) % 230;
}

// The minor part is a whole number after the dot, not a decimal fraction: {3, 5} is 3.5 and {3,
// 500} is 3.500, two different numbers. A minor of 0 is left out.
std::string numberText(PlaybackModel::Number number)
{
    return std::to_string(number.major) + (number.minor != 0 ? "." + std::to_string(number.minor) : "");
}

std::unique_ptr<TalvoEvent> eventOf(const Event& event)
{
    switch (event.source)
    {
    case Source::midi:
        // A controller event has no press or release, so down is not looked at.
        if (event.controller)
            return std::make_unique<TalvoEventMidi>(juce::MidiMessage::controllerEvent(1, event.value, 64));
        return std::make_unique<TalvoEventMidi>(
            event.down ? juce::MidiMessage::noteOn(1, event.value, (juce::uint8)100)
                       : juce::MidiMessage::noteOff(1, event.value));
    case Source::wing:
        return std::make_unique<TalvoEventWing>(wingKey(event.value, event.down));
    // Takes keys, and also an event without a source.
    default:
        return std::make_unique<TalvoEventKbd>(TalvoKeyPress{event.value, 0, 0}, event.down);
    }
}

SnapshotCue toCue(const PlaybackModel::Cue& c)
{
    auto cue = playback::makeCue({{dimmerCh, c.level}}, c.inMs, c.holdMs, c.outMs, c.finish);
    cue.id = c.id;
    cue.number = numberText(c.number);
    // A cue without a trigger source keeps its trigger list as makeCue left it.
    if (c.trigger.source != Source::none)
    {
        SnapshotCueTrigger trigger;
        switch (c.trigger.source)
        {
        case Source::key:
            trigger.source = 1;
            trigger.key = {c.trigger.value, 0, 0};
            break;
        case Source::midi:
            trigger.source = 2;
            // Velocity 127, while eventOf sends 100: the stored note and the played one agree in
            // channel and number only.
            trigger.midi = juce::MidiMessage::noteOn(1, c.trigger.value, (juce::uint8)127);
            break;
        default:
            trigger.source = 6;
            // Stored as a press; a release of the same key is a different event.
            trigger.wing = std::make_shared<const TalvoEventWing>(wingKey(c.trigger.value, true));
            break;
        }
        cue.triggers = {trigger};
    }
    return cue;
}

PlaybackModel::State stateOf(int s)
{
    switch (s)
    {
    case cuelistRunning:
        return PlaybackModel::State::running;
    case cuelistPaused:
        return PlaybackModel::State::paused;
    case cuelistWaitingForTrigger:
        return PlaybackModel::State::waiting;
    case cuelistStopped:
        return PlaybackModel::State::stopped;
    case cuelistEndReached:
        return PlaybackModel::State::ended;
    // cuelistReset lands here, and so does any value not listed above.
    default:
        return PlaybackModel::State::reset;
    }
}

// Plays a sequence without a model, for tests that know the result. Loads are collected on clock
// frames only and in order; what an action posts by itself is dropped when the next frame clears
// the posts.
Played play(const Sequence& sequence)
{
    Stage s(toCuelist(sequence.start));
    Played played{};
    for (const auto& step : sequence.steps)
    {
        if (step.op != Op::clock)
            apply(s, step);
        else
            for (int f = 0; f < step.frames; ++f)
                if (const int id = loadedOnFrame(s); id != 0)
                    played.loads.push_back(id);
    }
    played.state = stateOf(s.layer.cuelistState);
    const auto& cues = s.layer.cuelist.cues;
    // A negative index turns into a huge unsigned one, fails the range check and gives 0, as an
    // index past the end does.
    played.next = (size_t)s.layer.nextCue < cues.size() ? cues[(size_t)s.layer.nextCue].id : 0;
    played.dimmer = s.out(dimmerCh);
    return played;
}

std::optional<Failure> run(const Sequence& sequence)
{
    Stage s(toCuelist(sequence.start));
    Model m(frameUs);
    m.open(sequence.start);

    // After an edit, the layer as it would be without it: the light must be the same
    // until either loads a cue or their states part.
    std::unique_ptr<Stage> without;

    for (size_t i = 0; i < sequence.steps.size(); ++i)
    {
        const Step& step = sequence.steps[i];
        std::string why;
        if (step.op != Op::clock)
        {
            // Any action ends the comparison with the unedited layer, since that layer would have
            // to go through the action too.
            without.reset();
            // The model goes first: whether the light is out has to be read before the action
            // starts or stops a fade on the real layer.
            applyToModel(m, step, lightOut(s));
            // Replays the steps before this one, so the second stage lacks only this edit.
            if (step.op == Op::write)
                without = replay(sequence, i);
        }
        if (step.op == Op::clock)
        {
            for (int f = 0; f < step.frames && why.empty(); ++f)
            {
                // The real frame comes first, so the model's frame is told what is left of the
                // light after it.
                const int real = loadedOnFrame(s);
                const int model = m.frame(lightOut(s));
                if (real != model)
                    why = "frame " + std::to_string(f + 1) + ": loaded " + std::to_string(real) + ", model " +
                          std::to_string(model) + "; ";
                // The model gives a level only when it can name one; at other times the dimmer is
                // left to the other checks.
                if (const auto level = m.levelOnStage(); level && s.out(dimmerCh) != *level)
                    why += "dimmer " + std::to_string(s.out(dimmerCh)) + ", model " + std::to_string(*level) +
                           "; ";
                why += compare(s, m);
                if (without != nullptr)
                {
                    // The second stage is stepped once per frame along with the first. As soon as
                    // either loads a cue or the states differ, the edit has had a proper effect
                    // and the comparison ends without a failure.
                    const int other = loadedOnFrame(*without);
                    if (real != 0 || other != 0 || without->layer.cuelistState != s.layer.cuelistState)
                        without.reset();
                    else if (without->e.engine.getOutFrame() != s.e.engine.getOutFrame())
                        why += "frame " + std::to_string(f + 1) + " after the edit: dimmer " +
                               std::to_string(s.out(dimmerCh)) + ", without it " +
                               std::to_string(without->out(dimmerCh)) + "; ";
                }
                if (!why.empty())
                    why = "frame " + std::to_string(f + 1) + ": " + why;
            }
        }
        else
        {
            apply(s, step);
            // The edit computes a frame at once: it must be the frame the layer would
            // show without the edit (a level a cell set since the last frame shows in it).
            if (step.op == Op::write)
            {
                without->e.engine.calculateFrame();
                if (s.e.engine.getOutFrame() != without->e.engine.getOutFrame())
                    why += "the edit changed the frame: dimmer " + std::to_string(s.out(dimmerCh)) +
                           ", without it " + std::to_string(without->out(dimmerCh)) + "; ";
            }
            why += compare(s, m);
        }
        // The first difference ends the run, since everything after it would only follow from it.
        // The index tells shrink where the sequence can be cut.
        if (!why.empty())
            return Failure{i, why};
    }
    return std::nullopt;
}

// Turns bytes into a number below n: one byte up to 256, two for more, high byte first. Bytes 1
// and 44 with n = 1000 give 300. Past the end it reads 0, so the result is still in range. With n
// of 1 or less there is nothing to choose and no byte is used.
int ByteChoices::pick(int n)
{
    if (n <= 1)
        return 0;
    int value = 0;
    for (int bytes = n > 256 ? 2 : 1; bytes > 0; --bytes)
        value = value << 8 | (at < size ? data[at++] : 0);
    return value % n;
}

namespace
{
using Number = PlaybackModel::Number;

// Draws its decisions from one source of choices, so the same answers build the same sequence.
// Adding, dropping or reordering a single draw changes what a given seed or byte string produces.
struct Generator
{
    explicit Generator(Choices& choices) : c(choices) {}

    int pick(int n) { return c.pick(n); }
    bool chance(int percent) { return c.chance(percent); }

    PlaybackModel::Trigger newTrigger()
    {
        // Two keys, two notes and two wing keys make up the whole pool, the same small one
        // newEvent draws from, so events meet triggers often and cues often share one.
        switch (pick(3))
        {
        case 0:
            return {Source::key, chance(50) ? 'A' : 'B'};
        case 1:
            return {Source::midi, 60 + pick(2)};
        default:
            return {Source::wing, 1 + pick(2)};
        }
    }

    void newTimes(PlaybackModel::Cue& cue)
    {
        const int in[] = {0, 125, 250, 500}, hold[] = {0, 125, 250, 500, 1000}, out[] = {0, 250, 500};
        // The arguments have to match the lengths of the arrays above: 4, 5 and 3.
        cue.inMs = in[pick(4)];
        cue.holdMs = hold[pick(5)];
        cue.outMs = out[pick(3)];
    }

    PlaybackModel::Cue newCue()
    {
        PlaybackModel::Cue cue;
        // Ids start at 11 and are never used twice, so a deleted cue cannot be mistaken for a
        // later one, and 0 stays free to mean no cue.
        cue.id = nextId++;
        cue.level = 20 + pick(236);
        newTimes(cue);
        // The second chance is drawn only when the first fails: 15 % get finish 1, 10 % of the
        // rest, or 8.5 %, finish 2, and the others 0.
        cue.finish = chance(15) ? 1 : chance(10) ? 2 : 0;
        if (chance(25))
            cue.trigger = newTrigger();
        return cue;
    }

    // A number for a cue placed at `at` of `cues` (which lacks it), between its
    // neighbours; none when there is no room.
    static std::optional<Number> numberAt(const Cues& cues, int at)
    {
        const std::optional<Number> before =
            at > 0 ? std::optional(cues[(size_t)at - 1].number) : std::nullopt;
        const std::optional<Number> after =
            at < (int)cues.size() ? std::optional(cues[(size_t)at].number) : std::nullopt;
        if (!before && !after)
            return Number{1, 0};
        // After the last cue comes the next whole number: 4 after 3.500. There is always room
        // here.
        if (!after)
            return Number{before->major + 1, 0};
        if (!before)
        {
            // Before the first cue: 3 gives 2, and 1.500 gives 1.250. Before 1 or 1.1 there is no
            // room.
            if (after->major >= 2)
                return Number{after->major - 1, 0};
            if (after->minor >= 2)
                return Number{after->major, after->minor / 2};
            return std::nullopt;
        }
        // Prefers a whole number near the middle: between 3 and 8 it is 5.
        if (after->major - before->major >= 2)
            return Number{before->major + (after->major - before->major) / 2, 0};
        // With no whole number in between, it halves what is left up to the next one: 3 and 4 give
        // 3.500. The last start with room is 3.997, which gives 3.998, so the minor part stays
        // below 1000.
        if (after->major == before->major + 1)
            return before->minor < 998 ? std::optional(Number{before->major, (before->minor + 1000) / 2})
                                       : std::nullopt;
        // Both share the major part: 3 and 3.500 give 3.250, while 3.250 and 3.251 leave no room.
        if (after->minor - before->minor >= 2)
            return Number{before->major, (before->minor + after->minor) / 2};
        return std::nullopt;
    }

    // Places `cue` at `at` of `cues`, or last when there is no room there.
    static void place(Cues& cues, PlaybackModel::Cue cue, int at)
    {
        auto number = numberAt(cues, at);
        if (!number)
        {
            // Number and position have to agree, so the cue moves to the end together with its new
            // number. There numberAt always finds one, which makes the dereference below valid.
            at = (int)cues.size();
            number = numberAt(cues, at);
        }
        cue.number = *number;
        cues.insert(cues.begin() + at, cue);
    }

    // An edit of `cues`, the cue on stage at `playing` (-1 none), the cue that comes
    // next at `coming` (-1 none).
    Step edit(Cues cues, int playing, int coming)
    {
        Step w;
        w.op = Op::write;
        const int n = (int)cues.size();
        // An empty list can only be appended to. This also keeps pick(n) below from being asked to
        // choose among no cues.
        const int kind = n == 0 ? 3 : pick(16);
        // The cue on stage, the cue that comes, or any.
        const auto aimed = [&]
        {
            // With both a cue on stage and a coming one, 35 % aim at the first and 35 % of the
            // rest at the second; about 42 % go to any cue.
            if (playing >= 0 && chance(35))
                return playing;
            if (coming >= 0 && chance(35))
                return coming;
            return pick(n);
        };
        // Picks from lo up to but not including hi, and gives -1 for an empty range.
        auto at = [&](int lo, int hi) { return lo >= hi ? -1 : lo + pick(hi - lo); };
        if (kind == 0 && n > 1)
        {
            const int from = aimed();
            auto cue = cues[(size_t)from];
            cues.erase(cues.begin() + from);
            // The list is one shorter now, so n - 1 means last. A quarter go first, a quarter last
            // and half anywhere.
            const int to = chance(50) ? (chance(50) ? 0 : n - 1) : pick(n);
            place(cues, cue, to);
            w.what = "renumber " + std::to_string(cue.id);
        }
        else if (kind == 1)
        {
            w.what = "insert first";
            place(cues, newCue(), 0);
        }
        else if (kind == 2)
        {
            w.what = "insert in the middle";
            place(cues, newCue(), pick(n + 1));
        }
        else if (kind == 3 || kind == 0)
        {
            w.what = "append";
            place(cues, newCue(), n);
        }
        else if (kind >= 4 && kind <= 7)
        {
            // Kind 4 deletes before the cue on stage, 5 that cue, 6 one after it and 7 the one
            // that comes next. With nothing on stage or coming the result is -1 and any cue is
            // taken.
            int i = kind == 4   ? at(0, playing)
                    : kind == 5 ? playing
                    : kind == 6 ? at(playing + 1, n)
                                : coming;
            if (i < 0)
                i = pick(n);
            w.what = "delete " + std::to_string(cues[(size_t)i].id);
            cues.erase(cues.begin() + i);
        }
        else if (kind == 8 && chance(30))
        {
            w.what = "delete all";
            cues.clear();
        }
        else if (kind == 8 || kind == 9)
        {
            auto& cue = cues[(size_t)aimed()];
            cue.trigger = newTrigger();
            w.what = "trigger of " + std::to_string(cue.id);
        }
        else if (kind == 10)
        {
            auto& cue = cues[(size_t)aimed()];
            cue.trigger = {};
            w.what = "trigger off " + std::to_string(cue.id);
        }
        else if (kind == 11)
        {
            auto& cue = cues[(size_t)aimed()];
            // Adds 1 or 2 modulo 3, so the finish always changes.
            cue.finish = (cue.finish + 1 + pick(2)) % 3;
            w.what = "finish of " + std::to_string(cue.id);
        }
        else if (kind == 12)
        {
            auto& cue = cues[(size_t)aimed()];
            newTimes(cue);
            w.what = "times of " + std::to_string(cue.id);
        }
        else if (kind == 13)
        {
            auto& cue = cues[(size_t)aimed()];
            cue.level = 20 + pick(236);
            w.what = "level of " + std::to_string(cue.id);
        }
        else if (kind == 14)
        {
            // Delete then add: the second edit comes as its own step.
            const int i = aimed();
            w.what = "delete " + std::to_string(cues[(size_t)i].id) + " (then add)";
            cues.erase(cues.begin() + i);
            // Makes the next round of generate append a cue, whatever it drew.
            pendingAdd = true;
        }
        else
            w.what = "saved unchanged";
        w.cues = std::move(cues);
        w.save = chance(50);
        return w;
    }

    Event newEvent()
    {
        Event e;
        switch (pick(3))
        {
        case 0:
            e.source = Source::key;
            // Triggers use A and B only, so a is a key that differs from one of them just by case.
            e.value = "ABa"[pick(3)];
            e.down = chance(80);
            break;
        case 1:
            e.source = Source::midi;
            e.value = 60 + pick(2);
            e.controller = chance(20);
            e.down = chance(70);
            break;
        default:
            e.source = Source::wing;
            e.value = 1 + pick(2);
            e.down = chance(70);
            break;
        }
        return e;
    }

    // The cell: its button lit or dark, or its fader off, full or between.
    Step cellStep()
    {
        Step step;
        // 35 % light the button, 25 % darken it and 40 % move the fader. Of those moves 30 % go to
        // 0, 17.5 % to full and the rest to between 1 and 254.
        const int r = pick(100);
        if (r < 35)
            step.op = Op::cellOn;
        else if (r < 60)
            step.op = Op::cellOff;
        else
        {
            step.op = Op::fader;
            step.level = chance(30) ? 0 : chance(25) ? 255 : 1 + pick(254);
        }
        return step;
    }

    Choices& c;
    int nextId = 11;
    bool pendingAdd = false;
};
} // namespace

Sequence generate(Choices& choices, int length)
{
    Generator g(choices);
    Sequence sequence;
    const int count = 2 + g.pick(4);
    // Each cue goes to the end, so the opening list gets the numbers 1, 2, 3 and on, up to five
    // cues.
    for (int i = 0; i < count; ++i)
        Generator::place(sequence.start, g.newCue(), i);

    // A model follows along so that edits can aim at the cue on stage and the one that
    // comes next.
    Model m(frameUs);
    m.open(sequence.start);
    // Ends at the wanted length or when the source has no more choices, so a short input gives a
    // short sequence.
    for (int k = 0; k < length && !choices.exhausted(); ++k)
    {
        Step step;
        // Drawn even when a pending add ignores it. The limits below add up to 100: 28 clock, 26
        // edits, 11 go, 5 stop, 3 pause, 7 next or previous, 4 jumps, 6 events and 10 cell steps.
        const int r = g.pick(100);
        if (g.pendingAdd)
        {
            g.pendingAdd = false;
            step.op = Op::write;
            step.cues = m.cues();
            Generator::place(step.cues, g.newCue(), (int)step.cues.size());
            step.what = "add";
            step.save = g.chance(50);
        }
        else if (r < 28)
        {
            // Mostly a cue's span or less; sometimes just the last frames before a wait,
            // sometimes past an end and its fade-out.
            step.frames = g.chance(30) ? 1 + g.pick(3) : g.chance(15) ? 40 + g.pick(30) : 1 + g.pick(30);
        }
        else if (r < 54)
        {
            // Turns the id of the coming cue into its index in the list; id 0 means there is none.
            const int coming =
                m.nextId() == 0 ? -1
                                : (int)(std::find_if(m.cues().begin(), m.cues().end(),
                                                     [&](const auto& cue) { return cue.id == m.nextId(); }) -
                                        m.cues().begin());
            step = g.edit(m.cues(), m.playingIndex(), coming);
        }
        else if (r < 65)
            step.op = Op::go;
        else if (r < 70)
            step.op = Op::stop;
        else if (r < 73)
            step.op = Op::pause;
        else if (r < 80)
            step.op = (Op)((int)Op::next + g.pick(4));
        else if (r < 84)
        {
            step.op = g.chance(50) ? Op::jump : Op::jumpPaused;
            // An empty list still gets a jump, to row 0.
            step.row = m.cues().empty() ? 0 : g.pick((int)m.cues().size());
        }
        else if (r < 90)
        {
            step.op = Op::event;
            step.event = g.newEvent();
        }
        else
            step = g.cellStep();
        // Keeps the model in step with the sequence, so the next edit aims at the right cue. There
        // is no real light here, so it is told that the light is never out and may drift from what
        // a real run does.
        if (step.op == Op::clock)
            for (int f = 0; f < step.frames; ++f)
                m.frame(false);
        else
            applyToModel(m, step, false);
        sequence.steps.push_back(std::move(step));
    }
    return sequence;
}

Sequence generate(uint64_t seed, int length)
{
    SeededChoices choices(seed);
    return generate(choices, length);
}

Sequence shrink(Sequence sequence)
{
    // Drop runs of steps, longest first, while the sequence still fails; then shorten
    // each clock step.
    for (size_t chunk = sequence.steps.size() / 2; chunk >= 1; chunk /= 2)
    {
        // After a cut that still fails, at stays where it is, because the next steps have moved up
        // to it; it advances only when the steps turn out to be needed.
        for (size_t at = 0; at + chunk <= sequence.steps.size();)
        {
            Sequence shorter = sequence;
            shorter.steps.erase(shorter.steps.begin() + (long)at, shorter.steps.begin() + (long)(at + chunk));
            // Any difference counts, so the shrunk sequence may fail for another reason than the
            // one it came from.
            if (run(shorter))
                sequence = std::move(shorter);
            else
                ++at;
        }
        if (chunk == 1)
            break;
    }
    // run stops at its first difference, so the steps behind the failing one play no part and can
    // go.
    if (const auto failure = run(sequence))
        sequence.steps.resize(failure->step + 1);
    for (size_t i = 0; i < sequence.steps.size(); ++i)
        while (sequence.steps[i].op == Op::clock && sequence.steps[i].frames > 1)
        {
            Sequence shorter = sequence;
            // One frame less at a time, each tried with a full run, until the sequence passes or
            // one frame is left.
            --shorter.steps[i].frames;
            if (!run(shorter))
                break;
            sequence = std::move(shorter);
        }
    return sequence;
}

namespace
{
// Starts with a space so that it can be appended directly; a cue without a trigger adds nothing.
std::string describe(const PlaybackModel::Trigger& t)
{
    switch (t.source)
    {
    case Source::key:
        return std::string(" key ") + (char)t.value;
    case Source::midi:
        return " note " + std::to_string(t.value);
    case Source::wing:
        return " wing key " + std::to_string(t.value);
    default:
        return "";
    }
}

std::string describe(const Cues& cues)
{
    std::string text = "[";
    for (const auto& c : cues)
    {
        // A text longer than the opening bracket already holds a cue and needs a comma.
        if (text.size() > 1)
            text += ", ";
        // A cue reads like 11 #1 at 80 250/500/0 key A stop.
        text += std::to_string(c.id) + " #" + numberText(c.number) + " at " + std::to_string(c.level) + " " +
                std::to_string(c.inMs) + "/" + std::to_string(c.holdMs) + "/" + std::to_string(c.outMs) +
                describe(c.trigger) +
                (c.finish == 1   ? " stop"
                 : c.finish != 0 ? " (finish 2)"
                                 : "");
    }
    return text + "]";
}

std::string describe(const Event& e)
{
    const std::string how = e.down ? "pressed" : "let go";
    switch (e.source)
    {
    case Source::key:
        return std::string("key ") + (char)e.value + " " + how;
    case Source::midi:
        return e.controller ? "controller " + std::to_string(e.value)
                            : "note " + std::to_string(e.value) + (e.down ? " on" : " off");
    default:
        return "wing key " + std::to_string(e.value) + " " + how;
    }
}
} // namespace

std::string describe(const Sequence& sequence)
{
    std::ostringstream text;
    text << "open " << describe(sequence.start) << " (id #number at level in/hold/out ms)\n";
    // Indexed by the value of Op: the names have to stand in its order, and a new operation needs
    // its name here at the same place.
    const char* names[] = {"Go",        "Stop",       "Pause", ">",    "<",         "> paused",
                           "< paused",  "clock",      "event", "edit", "click row", "click row (paused)",
                           "button on", "button off", "fader"};
    for (size_t i = 0; i < sequence.steps.size(); ++i)
    {
        const auto& step = sequence.steps[i];
        text << "  " << i << ": " << names[(int)step.op];
        if (step.op == Op::clock)
            text << " " << step.frames << " frames";
        else if (step.op == Op::event)
            text << " " << describe(step.event);
        else if (step.op == Op::jump || step.op == Op::jumpPaused)
            text << " " << step.row;
        else if (step.op == Op::fader)
            text << " to " << step.level;
        else if (step.op == Op::write)
            text << " " << step.what << " -> " << describe(step.cues) << (step.save ? ", saved" : "");
        text << "\n";
    }
    return text.str();
}

// Returns an empty text when layer and model agree throughout. Otherwise it names the first
// failure of the full sequence and the shortest one found.
std::string check(const Sequence& sequence)
{
    const auto failure = run(sequence);
    if (!failure)
        return {};
    const auto shortest = shrink(sequence);
    // Runs the shortened sequence once more, since its difference need not be the one found at
    // first; the report shows both.
    const auto why = run(shortest);
    return "step " + std::to_string(failure->step) + ": " + failure->what +
           "\nshortest sequence that fails (" + (why ? why->what : std::string("?")) + "):\n" +
           describe(shortest);
}

// Tries the seeds in order and stops at the first that fails. The report names seed and length
// because generate needs both to build the same sequence again. An empty text means all of them
// passed.
std::string runSeeds(uint64_t firstSeed, int count, int length)
{
    for (uint64_t seed = firstSeed; seed < firstSeed + (uint64_t)count; ++seed)
        if (const auto report = check(generate(seed, length)); !report.empty())
            return "seed " + std::to_string(seed) + ", length " + std::to_string(length) + ": " + report;
    return {};
}
} // namespace playbackgate
